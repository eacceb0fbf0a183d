// What the program knows of the terminal it draws on, found out once at start and handed
// to the key decoder, the renderer and the terminal's modes: nothing else looks at TERM.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen/key_decoder.h"

namespace platform::detail {

// The window in character cells; 0 when the terminal does not say.
struct TerminalSize {
  int rows = 0;
  int columns = 0;
  bool operator==(const TerminalSize&) const = default;
};

struct TerminalProfile {
  KeyDialect keys = KeyDialect::Xterm;
  // modifyOtherKeys and Alt sending Esc are asked for (xterm and the terminals like it).
  bool xtermKeys = true;
  // The screen is drawn on the alternate screen; without one (the Linux console) it is
  // cleared at exit instead.
  bool alternateScreen = true;
  // 16: the light foregrounds by their own colour numbers; 8: as bold, which such a
  // terminal shows light.
  int colours = 16;
  TerminalSize size;
  // The locale's character set (nl_langinfo(CODESET)); "" when the locale the environment
  // names is not installed.
  std::string codeset;
  // Where that locale was named, as "LANG=th_TH"; "" when no variable names one.
  std::string localeSetting;
};

// The profile of a terminal called `term` (the TERM variable), without size or locale.
TerminalProfile ProfileForTerminal(std::string_view term);

// The profile of the terminal on standard output: TERM, the window size and the character
// set of the locale the environment names (the program itself keeps the C locale).
TerminalProfile ReadTerminalProfile();

// The window size of the terminal on standard output now.
TerminalSize ReadWindowSize();

// Whether a window of that size holds the 80x25 screen (an unknown size is taken to).
bool HoldsTheScreen(TerminalSize size);

// The screen is drawn in UTF-8: for another character set, the one line that says so and
// what to set; "" when the locale is UTF-8.
std::string CodesetRefusal(const TerminalProfile& terminal);

}  // namespace platform::detail
