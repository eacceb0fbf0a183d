/*
 * Paints the screen in layers, waits for a key and runs the report from inside the prompt.
 * ConfirmAndPrint calls ShowTitleScreen, adds the question and calls printReport itself before it
 * returns. A colour stays in force until the next SetColour, so the order of colour and text calls
 * matters.
 */
#include "report/title_screen.h"

#include "codec/codec.h"
#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace report {
namespace {

void WriteAt(int row, int column, std::string_view text, bool lineEnd) {
  platform::Locate(row, column);
  platform::Print(text, lineEnd);
}

constexpr int kDriverKeySetting = 2;

}  // namespace

void ShowTitleScreen(const RunContext& rc, const std::string& title) {
  console::SetColour(15, 6);
  platform::ClearScreen();
  console::ClearWindow(2, 2, 24, 79);

  console::SetColour(0, 7);
  WriteAt(2, 1, std::string(80, ' '), false);
  WriteAt(2, 1, rc.dataDir, true);
  WriteAt(2, 26, rc.titleLabel, true);
  WriteAt(2, 63, rc.contactText, true);
  WriteAt(25, 2, rc.helpKeyLabel, false);
  WriteAt(25, 69, rc.exitKeyLabel, false);

  console::SetColour(14, 0);
  const std::string name = codec::TrimBlanks(rc.companyName);
  // Centres the name with a blank on each side: 20 characters give x = 29, so the text covers
  // columns 30 to 51, with 29 columns free on either side.
  const int x = (78 - static_cast<int>(name.size())) / 2;
  WriteAt(3, x + 1, " " + name + " ", true);

  console::SetColour(12, 3);
  WriteAt(4, (80 - static_cast<int>(title.size())) / 2, title, true);
  console::SetColour(7, 0);
}

void ConfirmAndPrint(const RunContext& context, std::int32_t,
                     const std::function<void()>& printReport) {
  ShowTitleScreen(context, codec::Tis(u8" สรุปข้อมูลสำหรับ กท20 "));
  platform::Beep();
  WriteAt(22, 5, std::string(70, ' '), false);
  console::SetColour(0, 11);
  WriteAt(21, 20, codec::Tis(u8"        เครื่องพิมพ์พร้อมแล้วให้กด <Y/N>  "), false);
  console::SetColour(7, 0);

  // The driver must let Y, N and Esc through as they are while the prompt waits.
  int keptSetting = 0;
  if (platform::DriverPresent()) keptSetting = platform::DriverSetting(kDriverKeySetting, 0);
  float position = 0;
  std::string key;
  console::ChooseKey("YyNn", position, key);
  // The kept value goes back before the report starts, so the setting of 0 lasts just for the
  // prompt.
  if (platform::DriverPresent()) platform::DriverSetting(kDriverKeySetting, keptSetting);

  if (position == 1) printReport();
}

}  // namespace report
