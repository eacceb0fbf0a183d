// The monthly hours grid: a form wider than the screen that scrolls sideways to the later
// months, pages down the table, and writes the changed hours back.
#include "tools/suitedemo/demo_test_support.h"

namespace suitedemo::testing {
namespace {

using HoursGrid = DemoProgram;

constexpr int kHeaderRow = 5;
constexpr int kFirstLineRow = 7;

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

TEST_F(HoursGrid, EnterWalksTheMonthsAndTheGridScrollsSidewaysToDecember) {
  const auto staff = StaffByCode();
  struct Case {
    int enters;
    int column;             // where the month's field is on the screen
    std::u32string header;  // the header above it
    std::u32string left;    // the header at the grid's left edge
  } const cases[] = {
      {0, 32, U"   Jan", U"Code   "},   // nothing scrolled
      {11, 73, U"   Dec", U"    Feb"},  // December ends at column 78
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run("3" + Repeat("<Enter>", c.enters)), 3) << Errors();
    EXPECT_EQ(Cells(kHeaderRow, c.column, c.column + 5), c.header) << c.enters << "\n" << Screen();
    EXPECT_EQ(Cells(kHeaderRow, 2, 8), c.left) << c.enters;
    EXPECT_EQ(Cells(kFirstLineRow, c.column, c.column + 5),
              Decode(staff.front()[static_cast<std::size_t>(kFirstMonth + c.enters)]))
        << c.enters;
    EXPECT_EQ(Cursor(), "cursor " + std::to_string(kFirstLineRow) + " " + std::to_string(c.column + 2)) << c.enters;
  }
}

TEST_F(HoursGrid, PageDownShowsTheNextPageFromItsFirstLine) {
  const auto staff = StaffByCode();
  ASSERT_GT(staff.size(), 30u);
  struct Case {
    std::string keys;
    std::size_t firstLine;  // index of the employee on the page's first row
  } const cases[] = {
      {"3<PgDn>", 15},
      {"3<PgDn><PgDn>", 30},
      {"3<PgDn><PgUp>", 0},
      {"3" + Repeat("<Down>", 15), 15},
      {"3" + Repeat("<Down>", 15) + "<Up>", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.keys), 3) << c.keys << Errors();
    EXPECT_EQ(Cells(kFirstLineRow, 2, 9), Decode(staff[c.firstLine][kCode])) << c.keys << "\n" << Screen();
  }
  // The last page holds the lines that are left; the rows below them are blank.
  ASSERT_EQ(Run("3<PgDn><PgDn>"), 3);
  const int lastRow = kFirstLineRow + static_cast<int>(staff.size()) - 31;
  EXPECT_NE(Trimmed(Row(lastRow)), "");
  EXPECT_EQ(Trimmed(Row(lastRow + 1)), "") << Screen();
}

TEST_F(HoursGrid, F10WritesTheChangedHoursAndEscAsksBeforeDroppingThem) {
  const auto staff = StaffByCode();
  ASSERT_EQ(Run("<Esc>"), 0) << Errors();
  const std::int32_t first = RecordNumber(staff[0][kCode]);
  const std::int32_t second = RecordNumber(staff[1][kCode]);

  ASSERT_EQ(Run("3" + Repeat("<Enter>", 11) + "<BS><BS><BS>200<Down><BS><BS><BS>7<F10><Esc><Esc>"), 0) << Errors();
  // Backspace takes the integer digits only: the minutes stay as they were.
  const auto minutes = [](const std::string& hours) { return hours.substr(3); };
  EXPECT_EQ(Record(first)[kFirstMonth + 11], "200" + minutes(staff[0][kFirstMonth + 11]));
  EXPECT_EQ(Record(first)[kFirstMonth], staff[0][kFirstMonth]);
  EXPECT_EQ(Record(second)[kFirstMonth + 11], "  7" + minutes(staff[1][kFirstMonth + 11]));
  EXPECT_EQ(Record(first)[kName], staff[0][kName]);

  EXPECT_EQ(Run("3<BS><BS><BS>1<Esc>"), 3);
  EXPECT_NE(Row(25).find("ต้องการ Save"), std::string::npos) << Screen();
  EXPECT_EQ(Run("3<BS><BS><BS>1<Esc><Right><Enter><Esc>"), 0);
  EXPECT_EQ(Record(first)[kFirstMonth], staff[0][kFirstMonth]);
  EXPECT_EQ(Run("3<BS><BS><BS>1<Esc><Enter><Esc>"), 0);
  EXPECT_EQ(Record(first)[kFirstMonth], "  1" + minutes(staff[0][kFirstMonth]));
}

}  // namespace
}  // namespace suitedemo::testing
