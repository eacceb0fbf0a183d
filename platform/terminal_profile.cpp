#include "platform/terminal_profile.h"

#include <cstdlib>

namespace platform::detail {

TerminalProfile ProfileForTerminal(std::string_view term) {
  TerminalProfile profile;
  const bool console = term.starts_with("linux");
  // rxvt and the Linux console send Shift+F1 and Shift+F2 where xterm sends F11 and F12.
  if (console || term.starts_with("rxvt")) profile.keys = KeyDialect::ShiftedF11;
  profile.xtermKeys = !console;
  profile.alternateScreen = !console;
  if (term == "ansi" || term.ends_with("-8color")) profile.colours = 8;
  return profile;
}

TerminalProfile ReadTerminalProfile() {
  const char* term = std::getenv("TERM");
  return ProfileForTerminal(term != nullptr ? term : "");
}

}  // namespace platform::detail
