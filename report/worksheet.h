// The report's workings for the clerk: a UTF-8 CSV file with one row per employee and month,
// as the computation used them, so that each month's rows add up to the printed page.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "report/month_totals.h"
#include "report/records.h"

namespace report {

// The header row and one employee's twelve rows (CR LF line ends, texts quoted, amounts
// with a dot, to a millionth of a baht).
std::string WorksheetHeader();
std::string WorksheetRows(const PersonRecord& person, const EmployeeWorkings& workings);

// The worksheet of one report run; nothing at all when `path` is empty. The file takes its
// place only at Finish, so a run that ends early leaves any earlier worksheet as it was.
class Worksheet {
 public:
  explicit Worksheet(const std::string& path);
  void Add(const PersonRecord& person, const EmployeeWorkings& workings);
  void Finish();

 private:
  std::optional<platform::TextOutput> output_;
};

}  // namespace report
