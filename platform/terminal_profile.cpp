/*
 * Derives a terminal's keys, modes and colours from its TERM name, and its size from the window.
 * ProfileForTerminal works from the name alone; ReadTerminalProfile feeds it the environment and
 * adds the size.
 */
#include "platform/terminal_profile.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"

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
  // An unset TERM counts as an empty name, since a string_view must not be built from null.
  TerminalProfile profile = ProfileForTerminal(term != nullptr ? term : "");
  profile.size = ReadWindowSize();
  return profile;
}

TerminalSize ReadWindowSize() {
  winsize window{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) return {};
  return {window.ws_row, window.ws_col};
}

bool HoldsTheScreen(TerminalSize size) {
  const bool known = size.rows > 0 && size.columns > 0;
  // A zero in either dimension means unknown, which passes: 0 by 80 holds, 24 by 80 does not.
  return !known || (size.rows >= kRows && size.columns >= kCols);
}

}  // namespace platform::detail
