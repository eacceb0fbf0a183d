/*
 * Checks the monthly arithmetic from record amounts to totals, then the date text helpers. Records
 * are built in memory by the fixture's Slots and Pay, run through the Add functions into a
 * MonthWorking or a whole EmployeeWorkings, and the sums compared with figures worked by hand.
 */
#include "report/month_totals.h"

#include <gtest/gtest.h>

#include "report/date_text.h"
#include "report/test_fixture.h"

namespace report {
namespace {

using testing::Amounts;
using testing::Pay;
using testing::Slots;

TEST(Ceiling, AppliesToEachEmployeeAndMonthOnItsOwn) {
  // The pair 25000 and 15000 gives 5000 + 0; pooling the two before the ceiling test would give
  // 20000. Exactly 20000 gives nothing, as only pay above the ceiling counts.
  struct Case {
    std::vector<double> bases;  // one employee each, same month
    double excess;
  } cases[] = {
      {{20000.00}, 0.0},
      {{20000.01}, 0.01},
      {{25000.00, 15000.00}, 5000.00},
      {{19999.99, 19999.99}, 0.0},
      {{30000.00, 21000.50}, 11000.50},
  };
  for (const auto& c : cases) {
    MonthTotals fromYear;
    MonthTotals fromPay;
    for (const double base : c.bases) {
      // Half as wages, half as further pay: the ceiling is on their sum.
      EmployeeWorkings year = Unworked(Standing::Counted);
      // Two empty slots come first so that the amounts land in slot 3, the month being read.
      AddYearMonth(year[3], Slots<YearRecord>({{}, {}, {base / 2, base / 2}}), 3);
      AddWorkings(fromYear, year);
      EmployeeWorkings pay = Unworked(Standing::Counted);
      AddPayRun(pay[3], Pay({base, 0}));
      AddWorkings(fromPay, pay);
    }
    // A tolerance is needed because 20000.01 has no exact binary form, so the difference is not
    // exactly 0.01.
    EXPECT_NEAR(fromYear[3].Excess, c.excess, 1e-9) << c.bases.size() << " employees";
    EXPECT_NEAR(fromPay[3].Excess, c.excess, 1e-9) << c.bases.size() << " employees";
  }
}

TEST(ClosingMonth, CeilingBaseOfThePayRunAddsTheExtrasButNotTheRecordedRuns) {
  MonthWorking december;
  // The recorded runs hold 18500 in all. If they entered the ceiling base, it would be 38800 and
  // the excess 18800 instead of 300.
  AddRecordedRuns(december, Slots<MonthRunsRecord>({{9000, 500}, {9000, 0}}), 2);
  AddPayRun(december, Pay({18000, 1000}, 600, 700));
  EXPECT_DOUBLE_EQ(december.Wages, 36000);
  EXPECT_DOUBLE_EQ(december.OtherPay, 1500);
  EXPECT_DOUBLE_EQ(december.Excess, 300);  // 18000 + 1000 + 600 + 700 - 20000
}

TEST(ClosingMonth, RecordedRunsCountOnlyTheirSlots) {
  // Each slot's wages are a different power of ten, so the sum shows which slots were read: 111
  // means slots 1 to 3. The count of 9 must stop at the fifth slot.
  const auto runs =
      Slots<MonthRunsRecord>({{1, 0.5}, {10, 0}, {100, 0}, {1000, 0}, {10000, 0}});
  struct Case {
    int runCount;
    double wages;
  } cases[] = {{0, 0}, {1, 1}, {3, 111}, {5, 11111}, {9, 11111}};
  for (const auto& c : cases) {
    MonthWorking june;
    AddRecordedRuns(june, runs, c.runCount);
    EXPECT_DOUBLE_EQ(june.Wages, c.wages) << c.runCount;
    EXPECT_DOUBLE_EQ(june.Excess, 0) << c.runCount;
  }
}

TEST(Totals, EachMonthAddsTheEmployeesAmountsAndCountsOnlyWhereTheEmployeeCounts) {
  EmployeeWorkings workings = Unworked(Standing::NotEmployed);
  workings[2] = {Standing::Counted, 100, 10, 1};
  workings[5] = {Standing::PayGroupRule, 200, 20, 2};
  MonthTotals totals;
  AddWorkings(totals, workings);
  // Adding the same workings again stands for a second employee with equal amounts. May then holds
  // wages of 400 and still no head.
  AddWorkings(totals, workings);
  EXPECT_DOUBLE_EQ(totals[2].Wages, 200);
  EXPECT_DOUBLE_EQ(totals[2].OtherPay, 20);
  EXPECT_DOUBLE_EQ(totals[2].Excess, 2);
  EXPECT_DOUBLE_EQ(totals[2].Headcount, 2);
  EXPECT_DOUBLE_EQ(totals[5].Wages, 400);
  EXPECT_DOUBLE_EQ(totals[5].Headcount, 0);
  EXPECT_DOUBLE_EQ(totals[1].Wages + totals[1].Headcount, 0);
}

TEST(Totals, ClearingZeroesEveryColumnOfEveryMonth) {
  MonthTotals totals;
  // Every column starts above zero, so no leftover can cancel another in the sum tested below.
  for (int m = 1; m <= 12; ++m) totals[m] = {1, 2, 3, 4};
  ClearMonthTotals(totals);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(totals[m].Wages + totals[m].OtherPay + totals[m].Excess + totals[m].Headcount, 0)
        << m;
  }
}

TEST(DateText, MonthsAreReplacedAndRead) {
  // Only the month digits change and the day is kept, so the result need not be a real date, as
  // with 31-06-2553.
  EXPECT_EQ(WithMonth("31-12-2553", 1), "31-01-2553");
  EXPECT_EQ(WithMonth("31-12-2553", 6), "31-06-2553");
  EXPECT_EQ(WithMonth("28-02-2553", 11), "28-11-2553");
  EXPECT_EQ(MonthOf("31-01-2553"), 1);
  EXPECT_EQ(MonthOf("31-12-2553"), 12);
  EXPECT_EQ(YearOf("31-12-2553"), 2553);
  // A blank date reads as month 0, which matches no real month.
  EXPECT_EQ(MonthOf("          "), 0);
}

}  // namespace
}  // namespace report
