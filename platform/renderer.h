// The bytes that bring a terminal from the screen it shows to the next one. Pure.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/terminal_profile.h"

namespace platform::detail {

struct Frame {
  std::array<std::uint8_t, kTextMemorySize> cells{};  // character, attribute pairs
  int cursorRow = 1;
  int cursorColumn = 1;
};

// `shown` is what the terminal shows, or nullptr when that is unknown (a full redraw).
// Empty when nothing changed.
std::string RenderFrame(const Frame* shown, const Frame& next,
                        const TerminalProfile& terminal = TerminalProfile{});

}  // namespace platform::detail
