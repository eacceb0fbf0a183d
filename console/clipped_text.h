// Positions and runs of the widgets, written through WriteOnScreen so that nothing leaves
// the screen. Internal to the console module.
#pragma once

#include <optional>
#include <string_view>

namespace console::detail {

// A position given as a single-precision number, rounded to the nearest integer (halves to
// even) and held within +-kFarOff, far enough off the screen that sums of a few positions
// stay off it without overflowing. Nothing for a value that is not a number.
inline constexpr long kFarOff = 1'000'000;
std::optional<long> RoundedPosition(float value);

// `count` copies of `byte` from (row, column), clipped the same way.
void PutRepeated(long row, long column, long count, char byte);
// `byte` at `column` on every row from `top` to `bottom` that is on the screen.
void PutColumn(long column, long top, long bottom, char byte);

}  // namespace console::detail
