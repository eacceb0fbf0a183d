/*
 * Pins down the exact text of the CSV rows, the cells of the workbook rows and the formulas of the
 * months sheet. The same awkward amounts go through both forms: a subtraction that leaves binary
 * noise, a negative zero and an amount too small to show. No worksheet file is written; the tests
 * compare the returned strings and cells.
 */
#include "report/worksheet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/files/files.h"
#include "report/test_fixture.h"

namespace report {
namespace {

// Covers the quoting of a name that itself holds quotes, the reason texts, and amounts with and
// without decimals. Months not set below keep the standing given to Unworked and zero amounts.
TEST(Worksheet, RowsQuoteTheTextsAndGiveTheAmountsToAMillionth) {
  EmployeeWorkings workings = Unworked(Standing::NotEmployed);
  // The fields are standing, wages, further pay and the part above the ceiling. Net wages are
  // worked out from them: 25000 + 500 - 5500 = 20000.
  workings[1] = {Standing::Counted, 25000, 500, 5500};
  workings[2] = {Standing::PayGroupRule, 1234567.891, 0.5, 0};
  // In doubles this excess is 1433.0499999999993; the row must show 1433.05.
  workings[3] = {Standing::NotEmployed, 18910, 2523.05, (18910 + 2523.05) - 20000};
  // Both amounts must show as a plain 0: the first would print as -0, and the second is below half
  // a millionth.
  workings[4] = {Standing::NotEmployed, -0.0, 0.0000004, 0};
  workings[12] = {Standing::AfterClosingMonth, 0, 0, 0};
  const std::string rows =
      WorksheetRows(testing::Person("E001", u8"สมชาย \"ใจดี\"", "01-01-2550"), workings);
  std::vector<std::string> lines;
  // Only text closed by CR LF counts as a line, so finding twelve lines also shows that the last
  // row has its line end.
  for (std::size_t start = 0, end; (end = rows.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(rows.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",1,1,\"\",25000,500,5500,20000");
  // A month that does not count still shows its amounts; only the flag and the reason differ.
  EXPECT_EQ(lines[1], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",2,0,\"pay group rule\",1234567.891,0.5,0,1234568.391");
  EXPECT_EQ(lines[2], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",3,0,\"not employed in the month\",18910,2523.05,1433.05,20000");
  EXPECT_EQ(lines[3], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",4,0,\"not employed in the month\",0,0,0,0");
  EXPECT_EQ(lines[4], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",5,0,\"not employed in the month\",0,0,0,0");
  EXPECT_EQ(lines[11], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",12,0,\"after the closing month\",0,0,0,0");
  EXPECT_EQ(WorksheetHeader(),
            "\"code\",\"name\",\"month\",\"counted\",\"reason\",\"wages\",\"further pay\","
            "\"above ceiling\",\"net wages\"\r\n");
}

// The texts come out as empty quoted fields rather than being dropped, so the columns after them
// keep their places.
TEST(Worksheet, AnEntryWithoutAPersonRecordHasEmptyTexts) {
  const std::string rows = WorksheetRows(PersonRecord{}, Unworked(Standing::Deleted));
  EXPECT_EQ(rows.substr(0, rows.find("\r\n")), "\"\",\"\",1,0,\"deleted\",0,0,0,0");
}

// Only the end of the path decides: ws.xlsx.csv is a CSV, xlsx without the dot is no match, and a
// bare .xlsx is one. The empty path shows that a path shorter than the ending is handled.
TEST(Worksheet, AWorkbookIsAskedForByTheXlsxEndingInAnyCase) {
  const struct {
    const char* path;
    bool workbook;
  } cases[] = {{"ws.xlsx", true},      {"/tmp/KT20.XLSX", true}, {"a.XlSx", true},
               {"ws.csv", false},      {"ws.xlsx.csv", false},   {"xlsx", false},
               {"ws.xls", false},      {".xlsx", true},          {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsWorkbookPath(c.path), c.workbook) << c.path;
}

using Kind = platform::WorkbookCell::Kind;

// Cells 0 to 4 are code, name, month, counted flag and reason; cells 5 to 8 are the four amounts,
// in the CSV's order.
TEST(Worksheet, TheWorkbooksRowsAreTheCsvsWithTextsAsTextsAndTheAmountsAsTheCsvGivesThem) {
  EmployeeWorkings workings = Unworked(Standing::NotEmployed);
  workings[1] = {Standing::Counted, 25000, 500, 5500};
  workings[3] = {Standing::PayGroupRule, 18910, 2523.05, (18910 + 2523.05) - 20000};
  workings[4] = {Standing::NotEmployed, -0.0, 0.0000004, 0};
  const auto rows = WorkbookRows(testing::Person("E001", u8"สมชาย \"ใจดี\"", "01-01-2550"), workings);
  ASSERT_EQ(rows.size(), 12u);
  for (int m = 1; m <= 12; ++m) {
    const WorkbookRow& row = rows[static_cast<std::size_t>(m - 1)];
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[0].kind, Kind::Text);
    EXPECT_EQ(row[0].text, "E001");
    // The quotes are not doubled here, since a cell holds the bare text and needs no CSV quoting.
    EXPECT_EQ(row[1].text, "สมชาย \"ใจดี\"");
    EXPECT_EQ(row[2].kind, Kind::Number);
    EXPECT_EQ(row[2].value, m);
    EXPECT_EQ(row[3].value, m == 1 ? 1 : 0);
    for (std::size_t c = 5; c < 9; ++c) {
      EXPECT_EQ(row[c].kind, Kind::Amount);
      // The rows hold plain values; the formulas belong to the months sheet, which adds these
      // cells up.
      EXPECT_TRUE(row[c].formula.empty());
    }
  }
  EXPECT_EQ(rows[0][4].kind, Kind::Empty);  // no reason when the month counts
  EXPECT_EQ(rows[2][4].text, "pay group rule");
  EXPECT_EQ(rows[2][7].value, 1433.05);  // not 1433.0499999999993
  EXPECT_EQ(rows[2][8].value, 20000);
  EXPECT_EQ(rows[3][5].value, 0);
  // The sign is checked apart because -0.0 compares equal to 0, so the line above would pass for
  // either.
  EXPECT_FALSE(std::signbit(rows[3][5].value));
  EXPECT_EQ(rows[3][6].value, 0);  // less than half a millionth
  EXPECT_EQ(rows[11][4].text, "not employed in the month");
}

// March stands for all the months: its stored values must be the page's, and its formulas must
// point at the right columns and its own sheet row.
TEST(Worksheet, TheMonthsSheetStoresThePagesFiguresBesideFormulasOverTheRows) {
  MonthTotals totals;
  // The fields are wages, further pay, above ceiling and headcount. Each is a different multiple
  // of the month, so a figure taken from the wrong field or month shows up.
  for (int m = 1; m <= 12; ++m) totals[m] = {1000.0 * m, 10.25 * m, 100.0 * m, static_cast<double>(m)};
  const auto rows = MonthsRows(totals);
  // Twelve months and the grand total; the header is not among these rows.
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(MonthsSheet().header.size(), 8u);
  // The third data row is sheet row 4, as the header takes row 1, which is why its formulas refer
  // to $A4, D4 and F4.
  const WorkbookRow& march = rows[2];
  EXPECT_EQ(march[0].value, 3);
  EXPECT_EQ(march[1].text, "มี.ค.");
  const struct {
    std::size_t column;
    Kind kind;
    double value;
    const char* formula;
  } cells[] = {
      {2, Kind::Count, 3, "=SUMIFS(workings!$D:$D,workings!$C:$C,$A4)"},
      {3, Kind::Amount, 3000, "=SUMIFS(workings!$F:$F,workings!$C:$C,$A4)"},
      {4, Kind::Amount, 30.75, "=SUMIFS(workings!$G:$G,workings!$C:$C,$A4)"},
      {5, Kind::Amount, 3030.75, "=D4+E4"},
      {6, Kind::Amount, 300, "=SUMIFS(workings!$H:$H,workings!$C:$C,$A4)"},
      {7, Kind::Amount, 2730.75, "=F4-G4"},
  };
  // The total is 3000 + 30.75 = 3030.75 and the net 3030.75 - 300 = 2730.75. These values are
  // exact in binary, so comparing for equality is sound.
  for (const auto& c : cells) {
    EXPECT_EQ(march[c.column].kind, c.kind) << c.formula;
    EXPECT_EQ(march[c.column].value, c.value) << c.formula;
    EXPECT_EQ(march[c.column].formula, c.formula);
  }
  const WorkbookRow& total = rows[12];
  // Column H holds each month's net wages, and sheet rows 2 to 13 are the months, so the total's
  // own row 14 stays out of its sum.
  EXPECT_EQ(total[7].formula, "=SUM(H2:H13)");
  EXPECT_EQ(total[7].value, NetGrandTotal(totals));
  EXPECT_EQ(total[1].text, "ยอดรวมทั้งสิ้น");
}

}  // namespace
}  // namespace report
