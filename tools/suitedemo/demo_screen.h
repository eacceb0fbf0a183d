// What every screen of the demo shares: its texts' language, the help file and its
// topics, the title, the key hint lines and the questions on the bottom row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace suitedemo {

inline constexpr std::int16_t kLanguage = 0;  // Thai texts; the help in Thai
inline constexpr std::string_view kHelpName = "SuiteDemo";

// The topic of each screen in the help file SuiteDemo.
enum HelpTopic : std::int16_t { kMenuHelp = 1, kFormHelp = 2, kGridHelp = 5 };

// The function keys' codes as the editor and the widgets return them.
enum KeyCode : int {
  kCtrlJKey = 10,
  kEnterKey = 13,
  kCtrlNKey = 14,
  kShiftTabKey = 15,
  kCtrlYKey = 25,
  kEscKey = 27,
  kUpKey = 72,
  kDownKey = 80,
  kF1Key = 359,
  kF8Key = 366,
  kF10Key = 368,
  kPgUpKey = 373,
  kPgDnKey = 381,
};

// Writes TIS-620 text at (row, column) in the colours; the colour is 7 on 0 afterwards.
void WriteAt(int row, int column, std::int16_t foreground, std::int16_t background, std::string_view text);

// Clears the screen and shows the title on row 2 and the suite's name on row 1.
void ShowScreenTitle(std::u8string_view title);

// The keys of the screen on row 24 and the Esc hint on row 25.
void ShowKeyHint(std::u8string_view keys);

// Asks the question on row 25 and waits for Y or N; Esc counts as N. Row 25 is put back.
bool AskYesNo(std::u8string_view question);

// The help of the screen.
void ShowScreenHelp(HelpTopic topic);

}  // namespace suitedemo
