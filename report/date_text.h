// Pieces of a "DD-MM-YYYY" date text as the payroll files hold it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace report {

// Characters 4-5 and 7-10 read as numbers (blank reads as 0).
std::int64_t MonthOf(std::string_view date);
std::int64_t YearOf(std::string_view date);

// The date with characters 4-5 replaced by `month` in two digits.
std::string WithMonth(std::string_view date, int month);

}  // namespace report
