// The bytes that bring a terminal from the screen it shows to the next one. Pure.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen/screen.h"
#include "platform/screen/terminal_profile.h"

namespace platform::detail {

struct Frame {
  std::array<std::uint8_t, kTextMemorySize> cells{};  // character, attribute pairs
  int cursorRow = 1;
  int cursorColumn = 1;
};

// `shown` is what the terminal shows, or nullptr when that is unknown (a full redraw).
// Empty when nothing changed. The screen stands at the terminal's top left.
std::string RenderFrame(const Frame* shown, const Frame& next,
                        const TerminalProfile& terminal = TerminalProfile{});

// The notice a window too small for the screen shows in its place, in Thai and English:
// the size needed and the size it has, in lines that fit the window.
std::string RenderSizeNotice(TerminalSize size);

}  // namespace platform::detail
