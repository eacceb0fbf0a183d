// What the worksheet shows of an employee's month, the same in its CSV and workbook forms:
// the columns, the reason a month does not count, the texts and the amounts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "report/month_totals.h"

namespace report {

inline constexpr std::array<const char*, 9> kWorksheetColumns = {
    "code",  "name",        "month",         "counted",  "reason",
    "wages", "further pay", "above ceiling", "net wages"};

// Why a month does not count ("deleted", ...); empty when it counts.
const char* StandingReason(Standing standing);

// A stored text as the worksheet shows it: blanks and zero bytes trimmed, other control
// bytes shown as blanks, in UTF-8.
std::string ShownText(std::string_view tis620);

// A month's amounts as the worksheet gives them: wages, further pay, the part above the
// ceiling, and net wages.
std::array<double, 4> WorksheetAmounts(const MonthWorking& working);

// An amount to a millionth of a baht, trailing zeros dropped: every digit of the suite's
// amounts, without the last-bit noise of the doubles' subtraction (21433.05 - 20000 shows
// as 1433.05), so the rows still add up to the page's cents.
void AppendAmount(std::string& out, double value);
// The amount as that text gives it.
double AmountAsGiven(double value);

}  // namespace report
