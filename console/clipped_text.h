// Writing on the screen without ever leaving it, for the widgets whose positions and texts
// come from their callers: whatever falls outside rows 1-25 and columns 1-80 is left out,
// so nothing wraps, scrolls the screen or is refused as an illegal function call.
// Internal to the console module.
#pragma once

#include <optional>
#include <string_view>

namespace console::detail {

// A position given as a single-precision number, rounded to the nearest integer (halves to
// even) and held within +-kFarOff, far enough off the screen that sums of a few positions
// stay off it without overflowing. Nothing for a value that is not a number.
inline constexpr long kFarOff = 1'000'000;
std::optional<long> RoundedPosition(float value);

// Writes the bytes of `text` that fall on the screen, from (row, column) rightwards, in the
// current colour.
void PutText(long row, long column, std::string_view text);
// `count` copies of `byte` from (row, column), clipped the same way.
void PutRepeated(long row, long column, long count, char byte);
// `byte` at `column` on every row from `top` to `bottom` that is on the screen.
void PutColumn(long column, long top, long bottom, char byte);

}  // namespace console::detail
