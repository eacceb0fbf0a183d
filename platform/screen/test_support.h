// Helpers for the tests of the modules that draw on the screen: a headless machine on the
// virtual clock, the cells of the text memory, and a trap that records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace platform::testing {

inline Settings Headless(std::string keys = "", int hour = 10, int minute = 0, int second = 0) {
  Settings s;
  s.console = ConsoleKind::Headless;
  s.clock = ClockKind::Virtual;
  s.keys = std::move(keys);
  s.now = DateTime{2010, 12, 31, hour, minute, second};
  return s;
}

// Cell (row, column) of the colour adapter's text memory, or of the monochrome one's.
inline std::uint8_t* CellOf(int row, int column, bool monochrome = false) {
  return TextMemory(monochrome) + ((row - 1) * kCols + column - 1) * 2;
}
inline std::uint8_t Char(int row, int column) { return CellOf(row, column)[0]; }
inline std::uint8_t Attr(int row, int column) { return CellOf(row, column)[1]; }

// The character bytes of columns `first` to `last` of a row.
inline std::string Text(int row, int first, int last) {
  std::string out;
  for (int c = first; c <= last; ++c) out += static_cast<char>(Char(row, c));
  return out;
}

inline std::vector<std::uint8_t> Snapshot(bool monochrome = false) {
  const std::uint8_t* mem = TextMemory(monochrome);
  return {mem, mem + kTextMemorySize};
}

// Fills the screen with letters in changing colours, so that a cell that was put back or
// left alone can be told from one that was written.
inline void Pattern() {
  std::uint8_t* mem = TextMemory(false);
  for (int i = 0; i < kTextMemorySize; i += 2) {
    mem[i] = static_cast<std::uint8_t>('a' + (i / 2) % 26);
    mem[i + 1] = static_cast<std::uint8_t>(0x10 + (i / 2) % 7);
  }
}

// Records every error number it is handed and answers with `answer`.
struct RecordingTrap {
  std::vector<int> codes;
  TrapAnswer answer = TrapAnswer::Skip;
  ErrorTrap AsTrap() {
    return [this](int code) {
      codes.push_back(code);
      return answer;
    };
  }
};

}  // namespace platform::testing
