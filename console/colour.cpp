// The colour rule of the suite's screens.
#include <algorithm>
#include <array>

#include "console/console.h"
#include "platform/screen/screen.h"

namespace console {
namespace {

std::int16_t& Mode() {
  static std::int16_t mode = 0;
  return mode;
}

// In display mode 0 these pairs are hard to read on the suite's screens and become black
// on light grey.
constexpr std::array<int, 4> kDarkBackgrounds = {0, 1, 4, 5};
constexpr std::array<int, 12> kDarkForegrounds = {0, 1, 4, 5, 8, 10, 16, 17, 20, 21, 24, 26};

bool In(const auto& table, int value) {
  return std::find(table.begin(), table.end(), value) != table.end();
}

}  // namespace

void SetDisplayMode(std::int16_t mode) { Mode() = mode; }
std::int16_t DisplayMode() { return Mode(); }

void SetColour(std::int16_t foreground, std::int16_t background) {
  int f = foreground;
  int b = background;
  if (f % 8 == b % 8) ++f;  // the text would vanish on its background
  if (Mode() == 0 && In(kDarkBackgrounds, b) && In(kDarkForegrounds, f)) {
    f = 0;
    b = 7;
  } else if (Mode() == 2) {
    f = 7;
    b = 0;
  }
  platform::Color(f, b);
}

}  // namespace console
