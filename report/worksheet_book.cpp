// The worksheet as a workbook: the sheet of the rows, and the sheet of the months that adds
// them up as the page does, in formulas a clerk sees move when a row is corrected.
#include <algorithm>
#include <cctype>

#include "platform/files/files.h"
#include "report/wage_report.h"
#include "report/worksheet.h"
#include "report/worksheet_fields.h"

namespace report {
namespace {

using Kind = platform::WorkbookCell::Kind;

constexpr const char* kWorkingsSheetName = "workings";

platform::WorkbookCell Text(std::string text) { return {Kind::Text, std::move(text), 0, ""}; }

platform::WorkbookCell Number(Kind kind, double value, std::string formula = "") {
  return {kind, "", value, std::move(formula)};
}

// The sum over the sheet of the rows of the column `column` (its letter there) for the
// month in column A of the sheet row `row`.
std::string MonthSum(char column, int row) {
  const std::string sheet = std::string(kWorkingsSheetName) + "!$";
  return "=SUMIFS(" + sheet + column + ":$" + column + "," + sheet + "C:$C,$A" +
         std::to_string(row) + ")";
}

}  // namespace

bool IsWorkbookPath(std::string_view path) {
  constexpr std::string_view kExtension = ".xlsx";
  return path.size() >= kExtension.size() &&
         std::equal(
             kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

platform::WorkbookSheet WorkingsSheet() {
  return {kWorkingsSheetName, {kWorksheetColumns.begin(), kWorksheetColumns.end()}, true};
}

std::vector<WorkbookRow> WorkbookRows(const PersonRecord& person,
                                      const EmployeeWorkings& workings) {
  const std::string code = ShownText(Get(person, kEmployeeCode));
  const std::string name = ShownText(Get(person, kEmployeeName));
  std::vector<WorkbookRow> rows;
  rows.reserve(12);
  for (int m = 1; m <= 12; ++m) {
    const MonthWorking& w = workings[m];
    WorkbookRow row = {Text(code), Text(name), Number(Kind::Number, m),
                       Number(Kind::Number, w.standing == Standing::Counted ? 1 : 0)};
    const char* reason = StandingReason(w.standing);
    row.push_back(*reason == 0 ? platform::WorkbookCell{} : Text(reason));
    for (const double amount : WorksheetAmounts(w))
      row.push_back(Number(Kind::Amount, AmountAsGiven(amount)));
    rows.push_back(std::move(row));
  }
  return rows;
}

platform::WorkbookSheet MonthsSheet() {
  return {"months",
          {"month", "month name", "headcount", "wages", "further pay", "wages and further pay",
           "above ceiling", "net wages"},
          false};
}

// Sheet rows 2 to 13 are the months, row 14 the grand total; the columns, from A: the month,
// its name on the page, then the page's figures in the page's order.
std::vector<WorkbookRow> MonthsRows(const MonthTotals& totals) {
  std::vector<WorkbookRow> rows;
  for (int m = 1; m <= 12; ++m) {
    const MonthAmounts& month = totals[m];
    const int row = m + 1;
    const std::string at = std::to_string(row);
    const std::u8string_view name = PageMonthName(m);
    rows.push_back({Number(Kind::Number, m), Text({name.begin(), name.end()}),
                    Number(Kind::Count, month.Headcount, MonthSum('D', row)),
                    Number(Kind::Amount, month.Wages, MonthSum('F', row)),
                    Number(Kind::Amount, month.OtherPay, MonthSum('G', row)),
                    Number(Kind::Amount, TotalWages(month), "=D" + at + "+E" + at),
                    Number(Kind::Amount, month.Excess, MonthSum('H', row)),
                    Number(Kind::Amount, NetWages(month), "=F" + at + "-G" + at)});
  }
  WorkbookRow total(8);
  total[1] = Text({kGrandTotalLabel.begin(), kGrandTotalLabel.end()});
  total[7] = Number(Kind::Amount, NetGrandTotal(totals), "=SUM(H2:H13)");
  rows.push_back(std::move(total));
  return rows;
}

}  // namespace report
