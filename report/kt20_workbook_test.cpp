// kt20's worksheet as a workbook, read back by programs other than the one that wrote it:
// openpyxl for what is stored, LibreOffice for what the formulas work out.
#include <gtest/gtest.h>

#include <algorithm>

#include "codec/codec.h"
#include "report/kt20_run_fixture.h"
#include "report/wage_report.h"
#include "report/worksheet_test_support.h"

namespace report::testing {
namespace {

// The display columns of a UTF-8 text: the Thai vowel and tone marks stand on their letter.
std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const codec::Utf8Read read = codec::ReadUtf8(text.substr(at));
    at += std::max<std::size_t>(read.length, 1);
    const char32_t c = read.character;
    const bool mark = c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
    if (!mark) ++width;
  }
  return width;
}

std::string AsText(std::u8string_view text) { return {text.begin(), text.end()}; }

class Kt20Workbook : public Kt20Run {
 protected:
  // The hand-worked company (with its deleted employee and its leaver of June) and two
  // leavers of the closing month: the pay group's one recorded run is the last E005 may be
  // paid in, while E006 may be paid in three.
  void SetUp() override {
    Kt20Run::SetUp();
    HandWorkedCompany();
    AddEmployee(5, Person("E005", u8"นายจากไป \"สิ้นปี\"", "01-01-2550", "10-12-2553"), Roll("01", 1),
                Pay({21000.5, 0}), Slots<YearRecord>({{15000, 250.25}}),
                Slots<MonthRunsRecord>({}));
    AddEmployee(6, Person("E006", u8"นางยังอยู่ ถึงสิ้นเดือน", "01-01-2550", "20-12-2553"), Roll("01", 3),
                Pay({9000, 300}), Slots<YearRecord>({{9000, 0}}),
                Slots<MonthRunsRecord>({{4000, 0}}));
  }

  // Runs the report with the worksheet as CSV and as a workbook; the page they printed.
  std::string RunBoth() {
    const Outcome csv = Run("Y", {{"PAYROLL_WORKSHEET", (root_ / "workings.csv").string()}});
    const Outcome book = Run("Y", {{"PAYROLL_WORKSHEET", Book().string()}});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(book.status, 0);
    EXPECT_EQ(book.printed, csv.printed);
    return book.printed;
  }
  fs::path Book() const { return root_ / "workings.xlsx"; }
};

TEST_F(Kt20Workbook, TheSheetOfTheRowsHoldsTheCsvsRowsWithTextsAsTextsAndAmountsAsNumbers) {
  RunBoth();
  const ReadBook book = ReadWorkbook(Book());
  EXPECT_EQ(book.title, AsText(kReportTitle));
  EXPECT_EQ(book.title, "ข้อมูลสำหรับรายงานค่าจ้างตามแบบ กท.20");
  EXPECT_EQ(book.subject, AsText(kReportSubject));
  EXPECT_EQ(book.created, "2011-01-10T09:00:00");  // the run's clock, as on the PDF page
  ASSERT_EQ(book.sheetNames, (std::vector<std::string>{"workings", "months"}));

  // The reader quotes what it read as text and writes numbers as they are, as the CSV does.
  const ReadSheet& sheet = book.sheets.at("workings");
  const std::vector<std::string> csv = Lines(CsvWorksheetText(root_ / "workings.csv"));
  ASSERT_EQ(csv.size(), 1u + 6 * 12);
  EXPECT_EQ(sheet.rows, csv);

  EXPECT_EQ(sheet.freeze, "A2");
  EXPECT_EQ(sheet.filter, "A1:I73");
  const std::vector<std::string> formats = {"General",  "General",  "General",
                                            "General",  "General",  "#,##0.00",
                                            "#,##0.00", "#,##0.00", "#,##0.00"};
  EXPECT_EQ(sheet.formats, formats);
  // Every column is wider than the widest thing it shows, amounts with their separators.
  const std::vector<Row> rows = ParseCsv(CsvWorksheetText(root_ / "workings.csv"));
  for (std::size_t c = 0; c < rows[0].size(); ++c) {
    std::size_t widest = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string shown =
          r > 0 && c >= 5 ? Printed(std::stod(rows[r][c]), "###,###,###,###.##") : rows[r][c];
      widest = std::max(widest, DisplayWidth(shown));
    }
    const std::string column(1, static_cast<char>('A' + c));
    EXPECT_GT(sheet.widths.at(column), static_cast<double>(widest)) << "column " << column;
  }

  EXPECT_EQ(Reasons(rows, "E003"), std::vector<std::string>(12, "deleted"));
  std::vector<std::string> leaver(11, "counted");
  leaver.push_back("pay group rule");
  EXPECT_EQ(Reasons(rows, "E005"), leaver);
  EXPECT_EQ(Reasons(rows, "E006"), std::vector<std::string>(12, "counted"));
}

TEST_F(Kt20Workbook, TheSheetOfTheMonthsStoresThePagesFiguresBesideItsFormulas) {
  const std::string page = RunBoth();
  const ReadBook book = ReadWorkbook(Book());
  const ReadSheet& months = book.sheets.at("months");
  const std::vector<Row> rows = WorkbookSheetRows(months);
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[0], (Row{"month", "month name", "headcount", "wages", "further pay",
                          "wages and further pay", "above ceiling", "net wages"}));
  EXPECT_EQ(months.freeze, "A2");
  EXPECT_EQ(months.formats.at(2), "#,##0");
  for (int m = 1; m <= 12; ++m) {
    const Row& row = rows[static_cast<std::size_t>(m)];
    EXPECT_EQ(row[0], std::to_string(m));
    EXPECT_EQ(row[1], AsText(PageMonthName(m)));
    std::vector<std::string> stored;
    for (std::size_t c = 2; c < 8; ++c)
      stored.push_back(Printed(std::stod(row[c]), kMonthPictures[c - 2]));
    EXPECT_EQ(stored, PageFigures(page, m)) << "month " << m;
    const std::string at = std::to_string(m + 1);
    EXPECT_EQ(months.formulas.at("C" + at), "=SUMIFS(workings!$D:$D,workings!$C:$C,$A" + at + ")");
    EXPECT_EQ(months.formulas.at("D" + at), "=SUMIFS(workings!$F:$F,workings!$C:$C,$A" + at + ")");
    EXPECT_EQ(months.formulas.at("E" + at), "=SUMIFS(workings!$G:$G,workings!$C:$C,$A" + at + ")");
    EXPECT_EQ(months.formulas.at("F" + at), "=D" + at + "+E" + at);
    EXPECT_EQ(months.formulas.at("G" + at), "=SUMIFS(workings!$H:$H,workings!$C:$C,$A" + at + ")");
    EXPECT_EQ(months.formulas.at("H" + at), "=F" + at + "-G" + at);
  }
  EXPECT_EQ(rows[13][1], AsText(kGrandTotalLabel));
  EXPECT_EQ(Printed(std::stod(rows[13][7]), "###,###,###.##"), PageGrandTotal(page));
  EXPECT_EQ(months.formulas.at("H14"), "=SUM(H2:H13)");
  EXPECT_EQ(months.formulas.size(), 12u * 6 + 1);
}

// The page's figures of a month line (or its grand total) as a spreadsheet shows them with
// the cells' formats: a figure too wide for the page's field is printed with a "%".
std::vector<std::string> Unmarked(std::vector<std::string> figures) {
  for (std::string& f : figures) {
    if (!f.empty() && f[0] == '%') f.erase(0, 1);
  }
  return figures;
}

TEST_F(Kt20Workbook, TheFormulasWorkThePagesFiguresOutAgainAndFollowACorrectedRow) {
  const std::string page = RunBoth();
  const std::vector<Row> shown = RecalculatedSheet(Book(), "months", root_);
  ASSERT_EQ(shown.size(), 14u);
  for (int m = 1; m <= 12; ++m) {
    const Row& row = shown[static_cast<std::size_t>(m)];
    EXPECT_EQ(Row(row.begin() + 2, row.end()), Unmarked(PageFigures(page, m))) << "month " << m;
  }
  EXPECT_EQ(shown[13][7], Unmarked({PageGrandTotal(page)})[0]);

  // The clerk corrects E001's January wages on the sheet of the rows; the months follow.
  std::vector<Row> rows = ParseCsv(CsvWorksheetText(root_ / "workings.csv"));
  std::size_t at = 0;
  while (at < rows.size() && !(rows[at][0] == "E001" && rows[at][2] == "1")) ++at;
  ASSERT_LT(at, rows.size());
  const double corrected = std::stod(rows[at][5]) + 1234.56;
  rows[at][5] = std::to_string(corrected);
  rows[at][8] = std::to_string(std::stod(rows[at][8]) + 1234.56);
  const fs::path edited = root_ / "corrected.xlsx";
  CorrectCell(Book(), "workings", "F" + std::to_string(at + 1), corrected, edited);
  const std::vector<Row> moved = RecalculatedSheet(edited, "months", root_);
  ASSERT_EQ(moved.size(), 14u);
  double grandTotal = 0;
  for (int m = 1; m <= 12; ++m) {
    const Row& row = moved[static_cast<std::size_t>(m)];
    EXPECT_EQ(Row(row.begin() + 2, row.end()), Unmarked(MonthSums(rows, m))) << "month " << m;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      if (std::stoi(rows[r][2]) == m) grandTotal += std::stod(rows[r][8]);
    }
  }
  EXPECT_NE(moved[1][3], shown[1][3]);
  EXPECT_EQ(moved[13][7], Printed(grandTotal, "###,###,###.##"));
}

}  // namespace
}  // namespace report::testing
