// The monthly totals of the กท.20 statement, what one employee adds to each month, and the
// pure arithmetic that works it out from the employee's records.
#pragma once

#include <array>
#include <cassert>

#include "report/records.h"

namespace report {

// The Fund's wage ceiling, applied to each employee and each month on its own.
inline constexpr double kWageCeiling = 20000.00;

struct MonthAmounts {
  double Wages = 0;
  double OtherPay = 0;
  double Excess = 0;     // the part of each employee's monthly pay above the ceiling
  double Headcount = 0;  // employees employed on the month's test date
};

// Twelve rows, months 1 to 12.
template <class Row>
struct ByMonth {
  std::array<Row, 12> months{};
  Row& operator[](int month) {
    assert(month >= 1 && month <= 12);
    return months[static_cast<std::size_t>(month - 1)];
  }
  const Row& operator[](int month) const {
    assert(month >= 1 && month <= 12);
    return months[static_cast<std::size_t>(month - 1)];
  }
};

using MonthTotals = ByMonth<MonthAmounts>;

// Whether an employee counts in a month's headcount, and if not, why.
enum class Standing {
  Counted,
  Deleted,            // left out of the report
  LeftInEarlierYear,  // left out of the report
  NotEmployed,        // not started, no start date, or left in an earlier month
  PayGroupRule,       // left in the month, and the pay group's runs say no
  AfterClosingMonth,  // months after the closing month receive nothing
};

// What one employee adds to one month.
struct MonthWorking {
  Standing standing = Standing::AfterClosingMonth;
  double Wages = 0;
  double OtherPay = 0;
  double Excess = 0;
};

using EmployeeWorkings = ByMonth<MonthWorking>;

void ClearMonthTotals(MonthTotals& totals);

// What a month's line of the page shows beyond the totals: the wages with the further pay,
// the net wages (that less the part above the ceiling), and the grand total of the net
// wages, added month by month from January.
double TotalWages(const MonthAmounts& month);
double NetWages(const MonthAmounts& month);
double NetGrandTotal(const MonthTotals& totals);

// Adds an employee's months into the totals; a month where the employee counts adds 1 to
// its headcount.
void AddWorkings(MonthTotals& totals, const EmployeeWorkings& workings);

// Every month with the same standing and nothing added.
EmployeeWorkings Unworked(Standing standing);

// What a month's pay above the ceiling adds to Excess.
double ExcessOverCeiling(double base);

// Month `month` of the year record: its wages and further pay, and the part above the ceiling.
void AddYearMonth(MonthWorking& working, const YearRecord& year, int month);
// The pay runs already recorded in the closing month: slots 1 to `runs`; no ceiling test.
void AddRecordedRuns(MonthWorking& working, const MonthRunsRecord& runs, int runCount);
// The pay run being prepared; its ceiling base adds the two extra amounts.
void AddPayRun(MonthWorking& working, const PayRecord& pay);

}  // namespace report
