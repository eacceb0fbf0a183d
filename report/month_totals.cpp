#include "report/month_totals.h"

#include <algorithm>

namespace report {

void ClearMonthTotals(MonthTotals& totals) { totals = MonthTotals{}; }

double ExcessOverCeiling(double base) { return base > kWageCeiling ? base - kWageCeiling : 0.0; }

void AddYearMonth(MonthTotals& totals, const YearRecord& year, int month) {
  const double wages = SlotAmount(year, kWages, month);
  const double otherPay = SlotAmount(year, kOtherPay, month);
  totals[month].Wages += wages;
  totals[month].OtherPay += otherPay;
  totals[month].Excess += ExcessOverCeiling(wages + otherPay);
}

void AddRecordedRuns(MonthTotals& totals, const MonthRunsRecord& runs, int runCount, int month) {
  for (int slot = 1; slot <= std::min(runCount, MonthRunsRecord::kLayout.slots); ++slot) {
    totals[month].Wages += SlotAmount(runs, kWages, slot);
    totals[month].OtherPay += SlotAmount(runs, kOtherPay, slot);
  }
}

void AddPayRun(MonthTotals& totals, const PayRecord& pay, int month) {
  const double wages = PayAmount(pay, kWages);
  const double otherPay = PayAmount(pay, kOtherPay);
  totals[month].Wages += wages;
  totals[month].OtherPay += otherPay;
  totals[month].Excess += ExcessOverCeiling(wages + otherPay + PayAmount(pay, kCeilingExtra1) +
                                            PayAmount(pay, kCeilingExtra2));
}

}  // namespace report
