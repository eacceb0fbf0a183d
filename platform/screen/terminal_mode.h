// The terminal's own modes while a program draws on it: raw input, the alternate screen,
// no automatic wrap, xterm's key reporting. Whatever way the program ends (normal end,
// a signal, a crash) the terminal gets its modes back.
#pragma once

#include <string>

#include "platform/screen/terminal_profile.h"

namespace platform::detail {

// Puts standard input and output (both terminals) into the program's modes, those the
// terminal's profile says it has. Calls nest: the modes are set by the first and given
// back by the matching last LeaveTerminalMode.
bool EnterTerminalMode(const TerminalProfile& terminal, std::string* error);
void LeaveTerminalMode();

// True once after the window changed size or the program came back from being stopped:
// the screen must be drawn again in full.
bool TakeRedrawRequest();

}  // namespace platform::detail
