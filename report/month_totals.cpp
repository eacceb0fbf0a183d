/*
 * Builds the monthly figures in two stages: an employee's records are added into single-month
 * workings, then AddWorkings adds the twelve workings into the totals. The ceiling is applied in
 * the first stage, because sums over several employees no longer show who exceeded it. The adding
 * functions accumulate, so their targets must start cleared.
 */
#include "report/month_totals.h"

#include <algorithm>

namespace report {

void ClearMonthTotals(MonthTotals& totals) { totals = MonthTotals{}; }

double TotalWages(const MonthAmounts& month) { return month.Wages + month.OtherPay; }

double NetWages(const MonthAmounts& month) { return TotalWages(month) - month.Excess; }

double NetGrandTotal(const MonthTotals& totals) {
  double net = 0;
  for (int m = 1; m <= 12; ++m) net += NetWages(totals[m]);
  return net;
}

void AddWorkings(MonthTotals& totals, const EmployeeWorkings& workings) {
  for (int m = 1; m <= 12; ++m) {
    const MonthWorking& working = workings[m];
    totals[m].Wages += working.Wages;
    totals[m].OtherPay += working.OtherPay;
    totals[m].Excess += working.Excess;
    // Only the headcount looks at the standing; the amounts above are added whatever it is.
    if (working.standing == Standing::Counted) totals[m].Headcount += 1;
  }
}

EmployeeWorkings Unworked(Standing standing) {
  EmployeeWorkings workings;
  for (MonthWorking& working : workings.months) working.standing = standing;
  return workings;
}

// A base of 20000 gives 0, and 21000.50 gives 1000.50.
double ExcessOverCeiling(double base) { return base > kWageCeiling ? base - kWageCeiling : 0.0; }

void AddYearMonth(MonthWorking& working, const YearRecord& year, int month) {
  const double wages = SlotAmount(year, kWages, month);
  const double otherPay = SlotAmount(year, kOtherPay, month);
  working.Wages += wages;
  working.OtherPay += otherPay;
  working.Excess += ExcessOverCeiling(wages + otherPay);
}

void AddRecordedRuns(MonthWorking& working, const MonthRunsRecord& runs, int runCount) {
  // A count above 5 stops at slot 5; zero or less adds nothing.
  for (int slot = 1; slot <= std::min(runCount, MonthRunsRecord::kLayout.slots); ++slot) {
    working.Wages += SlotAmount(runs, kWages, slot);
    working.OtherPay += SlotAmount(runs, kOtherPay, slot);
  }
}

void AddPayRun(MonthWorking& working, const PayRecord& pay) {
  const double wages = PayAmount(pay, kWages);
  const double otherPay = PayAmount(pay, kOtherPay);
  working.Wages += wages;
  working.OtherPay += otherPay;
  // The extras raise only the base: 19500 of pay with 1000 of extras adds 500 to Excess.
  working.Excess += ExcessOverCeiling(wages + otherPay + PayAmount(pay, kCeilingExtra1) +
                                      PayAmount(pay, kCeilingExtra2));
}

}  // namespace report
