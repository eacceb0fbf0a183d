#include "platform/thai/thai_columns.h"

#include <gtest/gtest.h>

#include "codec/codec.h"

namespace platform::detail {
namespace {

// The row (TIS-620) as its cells are drawn: each cell's bytes, a cell given back as '+'.
std::string Drawn(const std::string& row, std::span<const std::uint8_t> attributes = {}) {
  const std::vector<int> columns = DrawnColumns(row, attributes);
  EXPECT_EQ(columns.size(), row.size());
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) {
      EXPECT_LE(columns[i - 1], columns[i]);
    }
    EXPECT_LE(columns[i], static_cast<int>(i));
    if (cells.size() <= static_cast<std::size_t>(columns[i])) cells.resize(columns[i] + 1, "+");
    std::string& cell = cells[static_cast<std::size_t>(columns[i])];
    if (cell == "+") cell.clear();
    cell += row[i];
  }
  std::string shown;
  for (const std::string& cell : cells) shown += cell;
  return shown;
}

std::string T(std::u8string_view text) { return codec::Tis(text); }

TEST(ThaiColumns, TheMarksCellsAreGivenBackAtTheNextGap) {
  const std::string frame = "\x88";  // the Thai font's vertical frame piece
  struct Case {
    std::string row;
    std::string drawn;
  } cases[] = {
      {"abc  def", "abc  def"},                          // no marks, nothing moves
      {T(u8"ที่ดิน  x"), T(u8"ที่ดิน  +++x")},            // three marks, given back before x
      {T(u8"ชื่อ    12"), T(u8"ชื่อ    ++12")},
      {T(u8"ที่ดิน"), T(u8"ที่ดิน")},                     // at the row's end nothing is added:
      {T(u8"ที่ดิน   "), T(u8"ที่ดิน   ")},               // what is left belongs to the row's end
      {T(u8"น้ำใจ ปั๊มทอง    ชื่อ"), T(u8"น้ำใจ ปั๊มทอง    +++ชื่อ")},  // a word space keeps its words together,
      {T(u8"ชื่อ - นามสกุล  x"), T(u8"ชื่อ - นามสกุล  +++x")},          // also beside ASCII
      {T(u8"แฟ้ม SUITEDEM.INX  x"), T(u8"แฟ้ม SUITEDEM.INX  +x")},
      {T(u8"ไม่เกิน 8 ตัวอักษร  x"), T(u8"ไม่เกิน 8 ตัวอักษร  ++++x")},  // and a number in a sentence
      {T(u8"เช่น 01-02-2554   x"), T(u8"เช่น 01-02-2554   +x")},
      {T(u8"ดีประเส 204:00 204:00"), T(u8"ดีประเส +204:00 204:00")},  // a row of numbers is a table
      {T(u8"มี.ค. 1,234      5.00"), T(u8"มี.ค. +1,234      5.00")},
      {T(u8"มี.ค.     12      5.00"), T(u8"มี.ค.     +12      5.00")},
      {T(u8"ดี -3 4"), T(u8"ดี +-3 4")},                // a number may begin with its sign
      {T(u8"ดี ") + frame, T(u8"ดี +") + frame},        // a frame piece is no word
      {T(u8"ดี") + frame + " x", T(u8"ดี") + frame + " +x"},
      {T(u8"ก ิ x"), T(u8"ก ิ x")},                     // a mark after a blank stands on it
      {T(u8"ิก  x"), T(u8"ิก  x")},                     // a mark at the row's start takes a cell,
      {T(u8"กิ่้  x"), T(u8"กิ่้  ++x")},                // as does a third mark on one letter
      {T(u8"ิ่้  x"), T(u8"ิ่้  +x")},                   // and one beyond two on a blank
      {T(u8"ที่  ่x"), T(u8"ที่  ่+++x")},                // a mark after the gap stands on its last blank
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codec::ToUtf8(Drawn(c.row)), codec::ToUtf8(c.drawn)) << codec::ToUtf8(c.row);
  }
}

TEST(ThaiColumns, BlanksOfAnotherAttributeAreAnotherRun) {
  // A field's blanks in reverse and the blanks after it: the field keeps its width.
  const std::string row = T(u8"ที่ดิน  ab");
  std::vector<std::uint8_t> field(row.size(), 0x70);
  field[field.size() - 3] = 0x07;  // the second blank and the text after it
  field[field.size() - 2] = 0x07;
  field[field.size() - 1] = 0x07;
  EXPECT_EQ(codec::ToUtf8(Drawn(row, field)), "ที่ดิน +++ ab");
}

}  // namespace
}  // namespace platform::detail
