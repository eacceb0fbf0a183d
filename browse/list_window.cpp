/*
 * Draws the record list's window from the ListGeometry passed with each call. The covered cells
 * are kept in OpenListWindow and put back in CloseListWindow. Text goes through PutClipped, which
 * counts rows and columns from 1, while the block, frame and paint calls count from 0, hence the -
 * 1 terms. Counted from 1, the inside of the frame is columns g.left + 1 to g.left + g.width.
 */
#include "browse/list_window.h"

#include <algorithm>
#include <string>

#include "platform/screen/screen.h"

namespace browse::detail {
namespace {

constexpr std::uint8_t kBar = 0x70;
constexpr std::uint8_t kPlain = 0x07;
constexpr char kMarker[] = {16, 24, 17};  // right triangle, up arrow, left triangle

// Writes the part of the text that falls in columns first .. last of the row.
void PutClipped(int row, int column, std::string_view text, int first, int last) {
  // A text starting left of the range loses its first characters: at column 3 with first 5, two
  // are cut. The min is needed because remove_prefix must not go past the end.
  if (column < first) {
    const auto cut = static_cast<std::size_t>(first - column);
    text.remove_prefix(std::min(cut, text.size()));
    column = first;
  }
  if (column > last || text.empty()) return;
  text = text.substr(0, static_cast<std::size_t>(last - column + 1));
  platform::Locate(row, column);
  platform::Print(text);
}

}  // namespace

bool OpenListWindow(const ListGeometry& g, std::string_view heading) {
  const int top = g.top - 1, bottom = g.BottomRow() - 1;
  // Two columns beyond the frame on each side are kept and blanked too, held to the screen's
  // edges.
  const int left = std::max(g.left - 3, 0), right = std::min(g.left + g.width + 2, platform::kCols - 1);
  if (!platform::KeepBlock(top, left, bottom, right)) return false;
  platform::BlankBlock(top, left, bottom, right);
  platform::DrawFrame(top, g.left - 1, bottom, g.left + g.width, 0, kBar);
  platform::Color(7, 0);
  PutClipped(g.HeadingRow(), g.left + 2, "NO.", g.left + 1, g.left + g.width);
  if (!g.columns.empty()) PutClipped(g.HeadingRow(), g.columns[0].column, heading, g.left + 1, g.left + g.width - 2);
  platform::Color(0, 7);
  // The 11 characters end on the frame's right corner: with left 10 and width 30 they fill columns
  // 31 to 41.
  PutClipped(g.BottomRow(), g.left + g.width - 9, " F7 = FIND ", g.left, g.left + g.width + 1);
  platform::Color(7, 0);
  return true;
}

void CloseListWindow() {
  int row = 0, column = 0;
  platform::CloseWindow(row, column);
}

void DrawSeparator(const ListGeometry& g, int column) {
  std::string line(static_cast<std::size_t>(g.width), '-');
  if (column >= 1 && column <= static_cast<int>(g.columns.size())) {
    // Index 0 is column g.left + 1, so with left 10 a field at column 16 gives index 4 and the
    // marker covers columns 15 to 17.
    const auto at = static_cast<std::size_t>(g.columns[static_cast<std::size_t>(column - 1)].column - 1 - (g.left + 1));
    line.replace(at, sizeof kMarker, kMarker, sizeof kMarker);
  }
  platform::Color(7, 0);
  PutClipped(g.SeparatorRow(), g.left + 1, line, g.left + 1, g.left + g.width);
}

void DrawLine(const ListGeometry& g, int line, std::int32_t number, std::string_view record,
              const RecordLayout& layout) {
  std::string text(static_cast<std::size_t>(g.width), ' ');
  const auto digits = static_cast<std::size_t>(g.digits);
  std::string shown = std::to_string(number);
  // A number too long for its place keeps its last digits: 1234 in 3 digits shows as 234.
  if (shown.size() > digits) shown.erase(0, shown.size() - digits);
  text.replace(3 + digits - shown.size(), shown.size(), shown);
  text[3 + digits] = '.';
  for (const ListGeometry::Column& c : g.columns) {
    // A field result shorter or longer than c.width would shift everything to its right.
    text.replace(static_cast<std::size_t>(c.column - (g.left + 1)), static_cast<std::size_t>(c.width),
                 layout.Field(record, c.field));
  }
  platform::Color(7, 0);
  PutClipped(g.LineRow(line), g.left + 1, text, g.left + 1, g.left + g.width);
}

void BlankLine(const ListGeometry& g, int line) {
  platform::Color(7, 0);
  PutClipped(g.LineRow(line), g.left + 1, std::string(static_cast<std::size_t>(g.width), ' '), g.left + 1,
             g.left + g.width);
}

void MarkLine(const ListGeometry& g, int line, bool on) {
  platform::PaintRow(g.LineRow(line) - 1, g.left, g.left + g.width - 1, on ? kBar : kPlain);
}

void BlankFindLine(const ListGeometry& g) {
  platform::BlankBlock(g.FindRow() - 1, g.left, g.FindRow() - 1, g.left + g.width - 1);
}

void WriteFindLine(const ListGeometry& g, int column, std::string_view text) {
  PutClipped(g.FindRow(), column, text, g.left + 1, g.left + g.width);
}

}  // namespace browse::detail
