// Saving and restoring runs of cells straight in the text memory, and the BIOS rectangle
// services, so a message can be put over any screen and taken away without a redraw.
#include <cmath>

#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace console {
namespace {

bool OnScreen(int row, int column) {
  return row >= 1 && row <= platform::kRows && column >= 1 && column <= platform::kCols;
}

// The text memory the direct routines use: the monochrome adapter's when the display
// controller sits at port 3B4h.
std::uint8_t* DirectMemory() { return platform::TextMemory((platform::BiosCrtcPort() & 0xFF) == 0xB4); }

void Window(int service, int lines, std::int16_t top, std::int16_t left, std::int16_t bottom,
            std::int16_t right) {
  platform::VideoScroll(service, lines, top - 1, left - 1, bottom - 1, right - 1, 0x07);
}

}  // namespace

void ScreenRun(std::int16_t row, std::int16_t column, float length, float mode,
               std::string& buffer) {
  for (;;) {
    // The last column is the single-precision sum rounded to an integer; a sum that is no
    // screen column at all (huge, not a number) is a run off the screen.
    const float last = static_cast<float>(column) + length;
    const bool inRange = std::fabs(last) < 32768.0f;
    const long end = inRange ? std::lrint(last) : 0;
    const long cells = end - column + 1;
    const long first = ((row - 1L) * platform::kCols + (column - 1L)) * 2;
    const bool fits =
        inRange && OnScreen(row, column) && first + 2 * cells <= platform::kTextMemorySize;
    const bool shortBuffer = mode == 1 && cells > 0 && static_cast<long>(buffer.size()) < 2 * cells;
    if (!fits || shortBuffer) {
      if (platform::RaiseError(platform::kIllegalFunctionCall)) continue;
      return;
    }
    platform::Locate(row, column);
    std::uint8_t* mem = DirectMemory() + first;
    const std::size_t bytes = cells > 0 ? static_cast<std::size_t>(2 * cells) : 0;
    if (mode == 1) {
      for (std::size_t i = 0; i < bytes; ++i) mem[i] = static_cast<std::uint8_t>(buffer[i]);
    } else {
      buffer.assign(reinterpret_cast<const char*>(mem), bytes);
    }
    return;
  }
}

void ClearWindow(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
  Window(6, 0, top, left, bottom, right);
}

void ScrollWindowUp(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
  Window(6, 1, top, left, bottom, right);
}

void ScrollWindowDown(std::int16_t top, std::int16_t left, std::int16_t bottom,
                      std::int16_t right) {
  Window(7, 1, top, left, bottom, right);
}

}  // namespace console
