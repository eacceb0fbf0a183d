// The monthly totals of the กท.20 statement and the pure arithmetic that adds one
// employee's amounts into them.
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

struct MonthTotals {
  std::array<MonthAmounts, 12> months{};
  // month 1 to 12
  MonthAmounts& operator[](int month) {
    assert(month >= 1 && month <= 12);
    return months[static_cast<std::size_t>(month - 1)];
  }
  const MonthAmounts& operator[](int month) const {
    assert(month >= 1 && month <= 12);
    return months[static_cast<std::size_t>(month - 1)];
  }
};

void ClearMonthTotals(MonthTotals& totals);

// What a month's pay above the ceiling adds to Excess.
double ExcessOverCeiling(double base);

// Month `month` of the year record: its wages and further pay, and the part above the ceiling.
void AddYearMonth(MonthTotals& totals, const YearRecord& year, int month);
// The pay runs already recorded in the closing month: slots 1 to `runs`; no ceiling test.
void AddRecordedRuns(MonthTotals& totals, const MonthRunsRecord& runs, int runCount, int month);
// The pay run being prepared; its ceiling base adds the two extra amounts.
void AddPayRun(MonthTotals& totals, const PayRecord& pay, int month);

}  // namespace report
