// The Thai display kit and its resident driver. The terminal front end (and the headless
// console) is the driver, so it is always present; its settings are kept in a table.
#include <array>

#include "platform/screen/internal.h"
#include "platform/screen/screen.h"
#include "platform/screen/start.h"

namespace platform {
namespace {

struct Kit {
  int initialisedWith = 0;
  bool monochrome = false;  // the text memory the window operations draw into
  std::array<int, 32> settings{};
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

}  // namespace

void KitInit(int argument) {
  TheKit().initialisedWith = argument;
  TheKit().monochrome = BiosVideoMode() == 7;
}

bool DriverPresent() { return true; }

int DriverSetting(int number, int value) {
  auto& settings = TheKit().settings;
  if (number < 0 || number >= static_cast<int>(settings.size())) return 0;
  const int previous = settings[static_cast<std::size_t>(number)];
  settings[static_cast<std::size_t>(number)] = value;
  return previous;
}

namespace detail {

void ResetKit() {
  TheKit() = Kit{};
  TheKit().monochrome = BiosVideoMode() == 7;
  ResetKitWindows();
}

std::uint8_t* KitTextMemory() { return TextMemory(TheKit().monochrome); }

}  // namespace detail

}  // namespace platform
