// A sample company in the suite's file layouts: employees with Thai names who joined or
// left during the year, a deleted employee, several pay groups, pay above and below the
// wage ceiling, pay runs of the open month and a few records never written. The same seed
// always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mkpayroll {

struct CompanyOptions {
  int employees = 40;
  std::string period = "12-2554";  // MM-YYYY, Buddhist era
  std::uint64_t seed = 1;
};

// "MM-YYYY" with a month 01 to 12 and a four-digit year.
bool IsPeriod(std::string_view period);

// The directories under the company directory that WriteSampleCompany writes into:
// MASTER, Y2554M12 (where the report finds the open period), the open period's own
// directory and the working directory PROG.
std::vector<std::string> CompanyDirectories(const CompanyOptions& options);

// Writes every file of the company; `dir` ends with a separator and the directories exist.
void WriteSampleCompany(const std::string& dir, const CompanyOptions& options);

}  // namespace mkpayroll
