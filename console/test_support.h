// Helpers for the console's tests: a headless machine on the virtual clock and the cells
// of the colour adapter's text memory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace console::testing {

inline platform::Settings Headless(std::string keys = "", int hour = 10, int minute = 0,
                                   int second = 0) {
  platform::Settings s;
  s.console = platform::ConsoleKind::Headless;
  s.clock = platform::ClockKind::Virtual;
  s.keys = std::move(keys);
  s.now = platform::DateTime{2010, 12, 31, hour, minute, second};
  return s;
}

inline std::uint8_t Char(int row, int column) {
  return platform::TextMemory(false)[((row - 1) * 80 + column - 1) * 2];
}
inline std::uint8_t Attr(int row, int column) {
  return platform::TextMemory(false)[((row - 1) * 80 + column - 1) * 2 + 1];
}

// The character bytes of columns `first` to `last` of a row.
inline std::string Text(int row, int first, int last) {
  std::string out;
  for (int c = first; c <= last; ++c) out += static_cast<char>(Char(row, c));
  return out;
}

}  // namespace console::testing
