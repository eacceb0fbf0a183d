/*
 * Trims, compares and pads keys so that a blank-filled stored key and a caller's shorter one count
 * as equal.
 */
#include "indexfile/index_keys.h"

#include <cstring>

namespace indexfile::detail {

std::string_view TrimmedKey(std::string_view key) {
  std::size_t n = key.size();
  while (n > 0 && key[n - 1] == ' ') --n;
  return key.substr(0, n);
}

int CompareKeys(std::string_view a, std::string_view b) {
  a = TrimmedKey(a);
  b = TrimmedKey(b);
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  if (common > 0) {
    if (const int c = std::memcmp(a.data(), b.data(), common)) return c;  // unsigned bytes
  }
  // The common bytes are equal here, so length decides: "AB" sorts before "ABC", while "AB  " was
  // trimmed to equal "AB".
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string FitKey(std::string_view key, std::size_t keyWidth) {
  std::string fitted(key.substr(0, keyWidth));
  fitted.resize(keyWidth, ' ');
  return fitted;
}

}  // namespace indexfile::detail
