/*
 * Checks how a terminal's name, window size and locale become a profile, a yes or no on the
 * window, and a refusal text. Three of the tests run tables of cases through functions that take
 * their input as arguments, so they need no real terminal. The last one goes through the process
 * environment instead: it sets LC_ALL, reads a whole profile back and puts the variable back at
 * the end.
 */
#include "platform/screen/terminal_profile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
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
  // The names cover both ways of matching: "rxvt-unicode-256color" is caught by its prefix,
  // "xterm-8color" by its suffix. "tmux-256color" must not match the "-8color" ending, and an
  // empty name, as when TERM is unset, keeps the profile's defaults.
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
  // One row or one column short is enough to fail. A zero in either dimension makes the size
  // unknown, so 0 by 80 counts as large enough.
  const std::vector<std::pair<TerminalSize, bool>> cases = {
      {{25, 80}, true},  {{40, 120}, true}, {{24, 80}, false}, {{25, 79}, false},
      {{10, 40}, false}, {{0, 0}, true},    {{0, 80}, true},
  };
  for (auto [size, holds] : cases) {
    EXPECT_EQ(HoldsTheScreen(size), holds) << size.rows << " rows, " << size.columns << " columns";
  }
}

struct CodesetCase {
  const char* codeset;
  const char* localeSetting;
  std::vector<std::string> says;  // empty: accepted
};

TEST(TerminalProfile, OnlyAUtf8LocaleIsAccepted) {
  const std::vector<CodesetCase> cases = {
      {"UTF-8", "LANG=C.UTF-8", {}},
      {"utf8", "LC_ALL=th_TH.utf8", {}},
      {"TIS-620", "LANG=th_TH", {"UTF-8", "LANG=th_TH", "TIS-620", "set LANG to a UTF-8 locale"}},
      {"ANSI_X3.4-1968", "", {"LC_ALL, LC_CTYPE and LANG", "ANSI_X3.4-1968", "set LANG to"}},
      {"ANSI_X3.4-1968", "LC_ALL=C", {"LC_ALL=C has", "ANSI_X3.4-1968", "set LC_ALL to"}},
      {"", "LC_CTYPE=th_TH.UTF-8", {"LC_CTYPE=th_TH.UTF-8", "not installed", "set LC_CTYPE to"}},
  };
  for (const CodesetCase& c : cases) {
    TerminalProfile profile;
    profile.codeset = c.codeset;
    profile.localeSetting = c.localeSetting;
    const std::string refusal = CodesetRefusal(profile);
    EXPECT_EQ(refusal.empty(), c.says.empty()) << c.codeset << ": " << refusal;
    for (const std::string& text : c.says) {
      // The pieces are looked up separately, so the wording between them may change without
      // breaking the test.
      EXPECT_NE(refusal.find(text), std::string::npos) << c.codeset << ": " << refusal;
    }
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
  }
}

// The character set comes from the locale the environment names; the program's own locale
// stays the C locale whatever it is.
TEST(TerminalProfile, TheCodesetIsReadWithoutChangingTheProgramsLocale) {
  struct Case {
    const char* lcAll;
    const char* codeset;
    const char* setting;
  };
  // The third locale cannot be installed, so the codeset comes back empty while the setting still
  // names the variable to change.
  const std::vector<Case> cases = {
      {"C.UTF-8", "UTF-8", "LC_ALL=C.UTF-8"},
      {"C", "ANSI_X3.4-1968", "LC_ALL=C"},
      {"xx_NOWHERE.UTF-8", "", "LC_ALL=xx_NOWHERE.UTF-8"},
  };
  const char* kept = std::getenv("LC_ALL");
  // Copied into a string because the pointer from getenv may no longer be good once setenv has
  // replaced the variable.
  const std::optional<std::string> keptValue =
      kept ? std::optional<std::string>(kept) : std::nullopt;
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.lcAll, 1);
    const TerminalProfile profile = ReadTerminalProfile();
    EXPECT_EQ(profile.codeset, c.codeset) << c.lcAll;
    EXPECT_EQ(profile.localeSetting, c.setting) << c.lcAll;
    // ReadTerminalProfile switches LC_CTYPE for a moment to learn the codeset; this catches a
    // switch that is not undone.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C") << c.lcAll;
  }
  if (keptValue) {
    ::setenv("LC_ALL", keptValue->c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace platform::detail
