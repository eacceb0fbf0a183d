/*
 * Draws the parts the demo's screens have in common, through the console's colours and cursor. A
 * screen calls ShowScreenTitle first, since it clears everything, and the key hints after it.
 */
#include "tools/suitedemo/demo_screen.h"

#include "browse/browse.h"
#include "codec/codec.h"
#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace suitedemo {
namespace {

constexpr int kHintRow = 24;
constexpr int kQuestionRow = 25;
// Cells saved and put back; with the seven of " (Y/N) " a question has room for 53.
constexpr float kQuestionLength = 60;

}  // namespace

void WriteAt(int row, int column, std::int16_t foreground, std::int16_t background, std::string_view text) {
  console::SetColour(foreground, background);
  platform::Locate(row, column);
  platform::Print(text);
  console::SetColour(7, 0);
}

void ShowScreenTitle(std::u8string_view title) {
  console::SetColour(7, 0);
  platform::ClearScreen();
  WriteAt(1, 1, 15, 1, std::string(platform::kCols, ' '));
  // WriteAt has just set the colour back to 7 on 0, so the bar's colours are chosen again for the
  // label.
  console::SetColour(15, 1);
  console::ShowCentredLabel(codec::Tis(u8"บริษัท ทองไทยการค้า จำกัด  -  suitedemo"), 1, 1);
  console::ShowCentredLabel(codec::Tis(title), 3, 2);
}

void ShowKeyHint(std::u8string_view keys) {
  console::ShowEscHint();
  WriteAt(kHintRow, 2, 11, 0, codec::Tis(keys));
}

bool AskYesNo(std::u8string_view question) {
  std::string saved;
  console::ScreenRun(kQuestionRow, 1, kQuestionLength, 0, saved);
  platform::Beep();
  WriteAt(kQuestionRow, 1, 15, 4, codec::Tis(question) + " (Y/N) ");
  float position = 0;
  std::string key;
  console::ChooseKey("YN", position, key);
  // The same run with 1 instead of 0 puts the saved cells back.
  console::ScreenRun(kQuestionRow, 1, kQuestionLength, 1, saved);
  return position == 1;
}

void ShowScreenHelp(HelpTopic topic) { browse::ShowHelp(kHelpName, kLanguage, topic); }

}  // namespace suitedemo
