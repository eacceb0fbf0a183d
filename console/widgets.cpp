// The library's small drawn widgets: the busy notice, the table frame, the centred title,
// the Esc hint and the flashed notice. They draw in fixed colours of their own, not
// through the report's colour rule, and clip whatever their callers place off the screen.
#include <algorithm>
#include <cmath>

#include "codec/codec.h"
#include "console/clipped_text.h"
#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace console {
namespace {

using detail::PutColumn;
using detail::PutRepeated;

constexpr long kNoticeColumn = 34;
constexpr long kNoticeBarWidth = 12;
constexpr long kLabelCentre = 39;
constexpr long kHintColumn = 65;

// The display's line-drawing codes.
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomRight = '\xD9';
constexpr char kBottomLeft = '\xC0';
constexpr char kLeftTee = '\xC3';
constexpr char kRightTee = '\xB4';
constexpr char kTopTee = '\xC2';
constexpr char kCross = '\xC5';
constexpr char kBottomTee = '\xC1';

// A centred label counts the codes above this one (the Thai marks that sit on their
// letter, and by the same one comparison the codes after them) as taking no cell.
constexpr unsigned char kLastSpacingCode = 0xD6;

struct Box {
  long left, top, right, bottom, heading;
};

void Put(long row, long column, char byte) { PutRepeated(row, column, 1, byte); }

void DrawBox(const Box& box, const std::array<std::int16_t, 10>& widths) {
  const long n = box.right - box.left;
  PutRepeated(box.top, box.left, n, kHorizontal);
  PutRepeated(box.bottom, box.left, n, kHorizontal);
  PutColumn(box.left, box.top, box.bottom - 1, kVertical);
  PutColumn(box.right, box.top, box.bottom - 1, kVertical);
  Put(box.top, box.left, kTopLeft);
  Put(box.top, box.right, kTopRight);
  Put(box.bottom, box.right, kBottomRight);
  Put(box.bottom, box.left, kBottomLeft);
  const long headingRow = box.top + box.heading;
  if (box.heading != 0) {
    PutRepeated(headingRow, box.left, n, kHorizontal);
    Put(headingRow, box.left, kLeftTee);
    Put(headingRow, box.right, kRightTee);
  }
  long column = box.left;
  for (const std::int16_t width : widths) {
    if (width == 0) break;
    column += width + 1;
    PutColumn(column, box.top + 1, box.bottom - 1, kVertical);
    Put(box.top, column, kTopTee);
    if (box.heading > 0) Put(headingRow, column, kCross);
    Put(box.bottom, column, kBottomTee);
  }
}

}  // namespace

void PleaseWait(float row) {
  const long seconds = std::lrint(platform::Timer());
  const int background = static_cast<int>(seconds % 8);
  platform::Color(2, background + 1);
  platform::ClearScreen();
  if (const auto r = detail::RoundedPosition(row)) {
    platform::Color(0, 7);
    PutRepeated(*r - 1, kNoticeColumn, kNoticeBarWidth, ' ');
    PutRepeated(*r + 1, kNoticeColumn, kNoticeBarWidth, ' ');
    platform::Color(static_cast<int>(seconds % 6) + 10, background + 2);
    WriteOnScreen(*r, kNoticeColumn, "\xA0" + codec::Tis(u8"โปรดรอสักครู่") + "\xA0");
  }
  platform::Color(7, 0);
}

void DrawGridBox(float left, float top, float right, float bottom, float frameSwitch,
                 float headingHeight, const std::array<std::int16_t, 10>& widths) {
  if (frameSwitch == 1) platform::Color(0, 7);
  const auto l = detail::RoundedPosition(left);
  const auto t = detail::RoundedPosition(top);
  const auto r = detail::RoundedPosition(right);
  const auto b = detail::RoundedPosition(bottom);
  const auto h = detail::RoundedPosition(headingHeight);
  if (l && t && r && b && h) DrawBox(Box{*l, *t, *r, *b, *h}, widths);
  platform::Color(7, 0);
}

void ShowCentredLabel(std::string_view text, std::int16_t row, float style) {
  const auto marks = std::count_if(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) > kLastSpacingCode;
  });
  const long width = static_cast<long>(text.size()) - static_cast<long>(marks);
  if (style == 0) {
    platform::Color(8, 7);
  } else if (style != 1) {
    platform::Color(15, 4);
  }
  WriteOnScreen(row, kLabelCentre - width / 2, " " + std::string(text) + " ");
  platform::Color(7, 0);
}

void ShowEscHint() {
  platform::Color(1, 0);
  PutRepeated(platform::kRows - 1, 1, platform::kCols - 1, ' ');
  platform::Color(14, 2);
  WriteOnScreen(platform::kRows, kHintColumn, codec::Tis(u8" กด Esc = Exit "));
  platform::Color(7, 0);
}

void FlashNotice(std::int16_t row, std::int16_t column, std::string_view text) {
  const std::string shown = " " + std::string(text) + " ";
  // The run kept is one cell longer than the notice, as ScreenRun counts; only its part on
  // the screen is kept and put back.
  const long first = std::max(static_cast<long>(column), 1L);
  const long last =
      std::min(column + static_cast<long>(shown.size()), static_cast<long>(platform::kCols));
  const bool kept = row >= 1 && row <= platform::kRows && first <= last;
  const auto keptColumn = static_cast<std::int16_t>(first);
  const auto keptLength = static_cast<float>(last - first);
  std::string saved;
  if (kept) ScreenRun(row, keptColumn, keptLength, 0, saved);
  platform::Color(0, 7);
  WriteOnScreen(row, column, shown);
  ToneSignal(1);
  platform::Color(7, 0);
  if (kept) ScreenRun(row, keptColumn, keptLength, 1, saved);
}

}  // namespace console
