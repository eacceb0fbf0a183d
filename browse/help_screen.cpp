// The help viewer's screen output: text cut to its window, and the error box.
#include <algorithm>

#include "browse/help_internal.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace browse::help {
namespace {

// The error box's window and the place of its lines.
constexpr int kBoxTop = 12, kBoxLeft = 10, kBoxBottom = 18, kBoxRight = 70;
constexpr int kHeadingRow = 14, kHeadingColumn = 19;
constexpr int kReasonRow = 15;
constexpr int kKeyRow = 16, kKeyColumn = 23;
constexpr int kBoxColour = 10;
constexpr double kBoxToneHz = 600;

}  // namespace

void WriteClipped(int row, std::int64_t column, std::string_view text, int first, int last,
                  int foreground, int background) {
  if (row < 1 || row > platform::kRows) return;
  const std::int64_t from = std::max<std::int64_t>({column, first, 1});
  const std::int64_t to = std::min<std::int64_t>(
      {column + static_cast<std::int64_t>(text.size()) - 1, last, platform::kCols});
  if (from > to) return;
  platform::Color(foreground, background);
  platform::Locate(row, static_cast<int>(from));
  platform::Print(text.substr(static_cast<std::size_t>(from - column),
                              static_cast<std::size_t>(to - from + 1)));
}

void ShowErrorBox(bool english, std::string_view reason) {
  const HelpTexts& texts = TextsFor(english);
  // A box the kit refuses shows nothing, and closes nothing that is not its own.
  const bool open = platform::OpenWindow(kBoxTop, kBoxLeft, kBoxBottom, kBoxRight, "");
  if (open) {
    auto line = [](int row, std::int64_t column, std::string_view text) {
      WriteClipped(row, column, text, kBoxLeft + 1, kBoxRight - 1, kBoxColour, 0);
    };
    line(kHeadingRow, kHeadingColumn, texts.boxHeading);
    line(kReasonRow, (platform::kCols - static_cast<std::int64_t>(reason.size())) / 2, reason);
    line(kKeyRow, kKeyColumn, texts.pressAnyKey);
  }
  platform::Color(7, 0);
  platform::Sound(kBoxToneHz, 1);
  platform::WaitKey();
  if (open) {
    int row = 0, column = 0;
    platform::CloseWindow(row, column);
  }
}

}  // namespace browse::help
