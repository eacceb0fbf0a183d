// The Thai vowel and tone marks that stand in the cell of the letter before them, on the
// screen as on the printed page.
#pragma once

#include <cstdint>

namespace platform::detail {

// Thai stacks at most a vowel and a tone mark on one letter; a further mark stands on a
// blank of its own, as does a mark at the start of a row.
inline constexpr int kMaxMarks = 2;

// Whether a TIS-620 byte combines with the letter before it (libthai's character classes:
// 0xD1, 0xD4-0xDA, 0xE7-0xEE).
bool Combines(std::uint8_t byte);

}  // namespace platform::detail
