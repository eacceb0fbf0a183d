/*
 * Writes the workings of each employee as CSV text or hands them to a workbook. The constructor
 * picks one form from the path, Add is called once per employee, and Finish, called last, commits
 * the output. At most one of the two outputs is ever engaged, so the other's branch is skipped in
 * each method.
 */
#include "report/worksheet.h"

#include "report/wage_report.h"
#include "report/worksheet_fields.h"

namespace report {
namespace {

// A quote inside the text is doubled, as CSV needs: a"b becomes "a""b".
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string AsText(std::u8string_view utf8) { return {utf8.begin(), utf8.end()}; }

}  // namespace

std::string WorksheetHeader() {
  std::string header;
  for (const char* column : kWorksheetColumns) {
    if (!header.empty()) header += ",";
    header += Quoted(column);
  }
  return header + "\r\n";
}

std::string WorksheetRows(const PersonRecord& person, const EmployeeWorkings& workings) {
  const std::string who = Quoted(ShownText(Get(person, kEmployeeCode))) + "," +
                          Quoted(ShownText(Get(person, kEmployeeName)));
  std::string rows;
  // Only an estimate, to spare reallocations; longer rows still fit, as the string grows.
  rows.reserve(12 * (who.size() + 100));
  for (int m = 1; m <= 12; ++m) {
    const MonthWorking& w = workings[m];
    rows.append(who).append(",").append(std::to_string(m));
    // The reason's opening quote comes with the counted flag and its closing quote follows below.
    // The reasons hold no quotes, so they need no doubling.
    rows.append(w.standing == Standing::Counted ? ",1,\"" : ",0,\"")
        .append(StandingReason(w.standing));
    rows.append("\"");
    for (const double amount : WorksheetAmounts(w)) {
      rows.append(",");
      AppendAmount(rows, amount);
    }
    rows.append("\r\n");
  }
  return rows;
}

Worksheet::Worksheet(const std::string& path) {
  // With neither output engaged, Add and Finish do nothing.
  if (path.empty()) return;
  if (IsWorkbookPath(path)) {
    workbook_.emplace(path, AsText(kReportTitle), AsText(kReportSubject));
    workbook_->BeginSheet(WorkingsSheet());
    return;
  }
  csv_.emplace(path);
  csv_->Write(kByteOrderMark);
  csv_->Write(WorksheetHeader());
}

void Worksheet::Add(const PersonRecord& person, const EmployeeWorkings& workings) {
  if (csv_) csv_->Write(WorksheetRows(person, workings));
  if (workbook_) {
    for (const WorkbookRow& row : WorkbookRows(person, workings)) workbook_->AddRow(row);
  }
}

void Worksheet::Finish(const MonthTotals& totals) {
  if (csv_) csv_->Commit();
  if (workbook_) {
    // Starting the months sheet ends the sheet of the rows, so no Add may follow.
    workbook_->BeginSheet(MonthsSheet());
    for (const WorkbookRow& row : MonthsRows(totals)) workbook_->AddRow(row);
    workbook_->Commit();
  }
}

}  // namespace report
