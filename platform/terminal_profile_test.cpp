/*
 * Checks the terminal profile with two tables of cases, one of TERM names and one of window sizes.
 * The functions under test work from their arguments, so no real terminal or environment variable
 * is needed.
 */
#include "platform/terminal_profile.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace platform::detail {
namespace {

struct TermCase {
  const char* term;
  KeyDialect keys;
  bool xtermKeys;
  bool alternateScreen;
  int colours;
};

TEST(TerminalProfile, TermNamesTheKeysModesAndColours) {
  // The names cover each way of matching: rxvt and linux by prefix, -8color by suffix, ansi as a
  // whole. An empty name, as when TERM is unset, gets the xterm keys and 16 colours.
  const std::vector<TermCase> cases = {
      {"xterm-256color", KeyDialect::Xterm, true, true, 16},
      {"tmux-256color", KeyDialect::Xterm, true, true, 16},
      {"screen", KeyDialect::Xterm, true, true, 16},
      {"rxvt-unicode-256color", KeyDialect::ShiftedF11, true, true, 16},
      {"linux", KeyDialect::ShiftedF11, false, false, 16},
      {"xterm-8color", KeyDialect::Xterm, true, true, 8},
      {"ansi", KeyDialect::Xterm, true, true, 8},
      {"", KeyDialect::Xterm, true, true, 16},
  };
  for (const TermCase& c : cases) {
    const TerminalProfile profile = ProfileForTerminal(c.term);
    EXPECT_EQ(profile.keys, c.keys) << c.term;
    EXPECT_EQ(profile.xtermKeys, c.xtermKeys) << c.term;
    EXPECT_EQ(profile.alternateScreen, c.alternateScreen) << c.term;
    EXPECT_EQ(profile.colours, c.colours) << c.term;
  }
}

TEST(TerminalProfile, OnlyAWindowOfAtLeast80By25HoldsTheScreen) {
  // 24 by 80 and 25 by 79 each miss by one; a zero side counts as unknown and passes.
  const std::vector<std::pair<TerminalSize, bool>> cases = {
      {{25, 80}, true},  {{40, 120}, true}, {{24, 80}, false}, {{25, 79}, false},
      {{10, 40}, false}, {{0, 0}, true},    {{0, 80}, true},
  };
  for (auto [size, holds] : cases) {
    EXPECT_EQ(HoldsTheScreen(size), holds) << size.rows << " rows, " << size.columns << " columns";
  }
}

}  // namespace
}  // namespace platform::detail
