// The report's workings for the clerk, one row per employee and month as the computation
// used them, so that each month's rows add up to the printed page: a UTF-8 CSV file, or a
// workbook whose second sheet adds the rows up as the page does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "report/month_totals.h"
#include "report/records.h"

namespace report {

// The CSV form: the byte-order mark that tells a spreadsheet the text is UTF-8, the header
// row and one employee's twelve rows (CR LF line ends, texts quoted, amounts with a dot, to
// a millionth of a baht).
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
std::string WorksheetHeader();
std::string WorksheetRows(const PersonRecord& person, const EmployeeWorkings& workings);

// The workbook form: a path ending in ".xlsx" (in any case) asks for it.
bool IsWorkbookPath(std::string_view path);
using WorkbookRow = std::vector<platform::WorkbookCell>;
// The sheet of the rows, with the columns and values of the CSV form.
platform::WorkbookSheet WorkingsSheet();
std::vector<WorkbookRow> WorkbookRows(const PersonRecord& person, const EmployeeWorkings& workings);
// The sheet of the months as the page has them, and the grand total: each figure a formula
// over the sheet of the rows, with the page's own figure from `totals` stored beside it.
platform::WorkbookSheet MonthsSheet();
std::vector<WorkbookRow> MonthsRows(const MonthTotals& totals);

// The worksheet of one report run; nothing at all when `path` is empty. The file takes its
// place only at Finish, so a run that ends early leaves any earlier worksheet as it was.
class Worksheet {
 public:
  explicit Worksheet(const std::string& path);
  void Add(const PersonRecord& person, const EmployeeWorkings& workings);
  // `totals` are the page's.
  void Finish(const MonthTotals& totals);

 private:
  std::optional<platform::TextOutput> csv_;
  std::optional<platform::WorkbookOutput> workbook_;
};

}  // namespace report
