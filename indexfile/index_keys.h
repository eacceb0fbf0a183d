// Keys: stored in K bytes, blank-filled; compared trimmed of trailing blanks, byte by byte
// as unsigned values, a proper prefix sorting first (TIS-620 text sorts by code value).
#pragma once

#include <string>
#include <string_view>

namespace indexfile::detail {

std::string_view TrimmedKey(std::string_view key);
// Below zero, zero or above zero as a sorts before, equals or sorts after b (both trimmed).
int CompareKeys(std::string_view a, std::string_view b);
inline bool KeysEqual(std::string_view a, std::string_view b) { return CompareKeys(a, b) == 0; }
// The key as stored: cut to the key width and blank-filled to it.
std::string FitKey(std::string_view key, std::size_t keyWidth);

}  // namespace indexfile::detail
