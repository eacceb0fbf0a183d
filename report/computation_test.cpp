#include "report/computation.h"

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "report/test_fixture.h"
#include "report/walk.h"

namespace report {
namespace {

using testing::Amounts;
using testing::Group;
using testing::Pay;
using testing::Person;
using testing::Roll;
using testing::Slots;
using testing::System;

class Computation : public testing::PayrollFixture {
 protected:
  // Opens the period `openPeriod` (its files in Y2553M12) closing on `closingDate`.
  void OpenPeriod(std::string_view openPeriod, std::string_view closingDate) {
    Write(kSystemFile, 1, System(openPeriod));
    context_.closingDate = closingDate;
  }
  // As the walk hands the employee over: the employee files open, the lookups starting
  // from `lastGroup`. The totals once the account is kept, as the report keeps it.
  MonthTotals Accumulate(std::int32_t recNo, const PersonRecord& person,
                         const PayGroupRecord& lastGroup = {}) {
    ReportRun run(context_);
    OpenEmployeeFiles(run);
    const EmployeeAccount account =
        AccumulateEmployee(context_, run.files, {recNo, person}, lastGroup);
    KeepAccount(run, account);
    workings_ = account.workings;
    payGroup_ = run.payGroup;
    platform::CloseAllFiles();
    return run.totals;
  }
  // The standings of months 1 to 12 in the last Accumulate.
  std::vector<Standing> Standings() const {
    std::vector<Standing> standings;
    for (const MonthWorking& working : workings_.months) standings.push_back(working.standing);
    return standings;
  }
  // Year record with `wages` and `otherPay` in every month slot 1 to 14.
  static YearRecord FullYear(double wages, double otherPay) {
    return Slots<YearRecord>(std::vector<Amounts>(14, Amounts{wages, otherPay}));
  }
  std::string FileBytes(const PayrollFile& file, std::int32_t recNo, int length) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    const int channel = platform::FreeChannel();
    EXPECT_TRUE(platform::OpenFile(channel, Path(file), length));
    EXPECT_TRUE(platform::ReadRecord(channel, recNo, bytes));
    platform::CloseFile(channel);
    return std::string(bytes.begin(), bytes.end());
  }
  EmployeeWorkings workings_;
  PayGroupRecord payGroup_;  // where the next lookup after the last Accumulate starts
};

constexpr Standing kIn = Standing::Counted;
constexpr Standing kOut = Standing::NotEmployed;
constexpr Standing kAfter = Standing::AfterClosingMonth;

const PersonRecord kLongServing = Person("E001", u8"นายสมชาย ใจดี", "01-01-2550");

TEST_F(Computation, DecemberTakesElevenMonthsFromTheYearAndTheLastFromItsPayRuns) {
  OpenPeriod("12-2553", "31-12-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 2));
  YearRecord year = FullYear(15000, 1000);
  PutSlotAmount(year, kWages, 3, 22000);
  PutSlotAmount(year, kOtherPay, 3, 500);
  AddEmployee(2, kLongServing, Roll("01"), Pay({15000, 2000}, 2500, 1000), year,
              Slots<MonthRunsRecord>({{9000, 100}, {9000, 0}, {77777, 7}}));

  const MonthTotals totals = Accumulate(2, kLongServing);
  for (int m = 1; m <= 11; ++m) {
    EXPECT_DOUBLE_EQ(totals[m].Wages, m == 3 ? 22000 : 15000) << m;
    EXPECT_DOUBLE_EQ(totals[m].OtherPay, m == 3 ? 500 : 1000) << m;
    EXPECT_DOUBLE_EQ(totals[m].Excess, m == 3 ? 2500 : 0) << m;
    EXPECT_DOUBLE_EQ(totals[m].Headcount, 1) << m;
  }
  EXPECT_DOUBLE_EQ(totals[12].Wages, 9000 + 9000 + 15000);
  EXPECT_DOUBLE_EQ(totals[12].OtherPay, 100 + 2000);
  EXPECT_DOUBLE_EQ(totals[12].Excess, 500);  // the pay record's four amounts only
  EXPECT_DOUBLE_EQ(totals[12].Headcount, 1);
}

TEST_F(Computation, RecordedRunsChooseTheSlotsOfTheClosingMonth) {
  struct Case {
    std::int16_t recordedRuns;
    double wages;
  } cases[] = {{0, 5}, {1, 6}, {5, 11116}, {7, 11116}, {-2, 5}};
  OpenPeriod("12-2553", "31-12-2553");
  AddEmployee(1, kLongServing, Roll("01"), Pay({5, 0}), FullYear(0, 0),
              Slots<MonthRunsRecord>({{1, 0}, {10, 0}, {100, 0}, {1000, 0}, {10000, 0}}));
  for (const auto& c : cases) {
    Write(kPayGroupFile, 1, Group("01", "*", "*", c.recordedRuns));
    EXPECT_DOUBLE_EQ(Accumulate(1, kLongServing)[12].Wages, c.wages) << c.recordedRuns;
  }
}

TEST_F(Computation, JanuaryTakesNothingFromTheYearButStillRepairsIt) {
  OpenPeriod("01-2553", "31-01-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 1));
  Write(kPersonFile, 2, kLongServing);
  Write(kRollFile, 2, Roll("01"));
  Write(kPayFile, 2, Pay({12000, 0}));
  const PayrollFile runs{"P!Month.01", Directory::Period, MonthRunsRecord::kLength};
  Write(runs, 2, Slots<MonthRunsRecord>({{11000, 0}}));

  const MonthTotals totals = Accumulate(2, kLongServing);
  EXPECT_DOUBLE_EQ(totals[1].Wages, 23000);
  EXPECT_DOUBLE_EQ(totals[1].Headcount, 1);
  for (int m = 2; m <= 12; ++m) EXPECT_DOUBLE_EQ(totals[m].Wages + totals[m].Headcount, 0) << m;

  EXPECT_EQ(Length(kYearFile), 2 * 7528);
  YearRecord reset;
  ResetSlotRecord(reset);
  EXPECT_EQ(FileBytes(kYearFile, 2, 7528), std::string(reset.bytes.begin(), reset.bytes.end()));
}

TEST_F(Computation, EachMonthIsTestedOnTheClosingDayOfThatMonth) {
  OpenPeriod("02-2553", "28-02-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 0));
  const PersonRecord joiner = Person("E002", u8"นางสาวมาลี ศรีสุข", "30-01-2553");
  AddEmployee(1, joiner, Roll("01"), Pay({9000, 0}), FullYear(4000, 0), Slots<MonthRunsRecord>({}));
  const MonthTotals totals = Accumulate(1, joiner);
  EXPECT_DOUBLE_EQ(totals[1].Headcount, 0);
  EXPECT_DOUBLE_EQ(totals[1].Wages, 4000);  // paid for two days, not counted on 28-01
  EXPECT_DOUBLE_EQ(totals[2].Headcount, 1);
  const std::vector<Standing> expected = {kOut,   kIn,    kAfter, kAfter, kAfter, kAfter,
                                          kAfter, kAfter, kAfter, kAfter, kAfter, kAfter};
  EXPECT_EQ(Standings(), expected);
  EXPECT_DOUBLE_EQ(workings_[1].Wages, 4000);
  EXPECT_DOUBLE_EQ(workings_[2].Wages, 9000);
}

TEST_F(Computation, LeaverOfJuneCountsUntilTheLastRunSheIsPaidIn) {
  OpenPeriod("12-2553", "31-12-2553");
  const PersonRecord leaver = Person("E003", u8"นางสมศรี มีสุข", "01-01-2550", "15-06-2553");
  AddEmployee(1, leaver, Roll("01", 3), Pay({0, 0}), FullYear(10000, 0), Slots<MonthRunsRecord>({}));
  struct Case {
    std::int16_t recordedRuns;
    Standing june;
  } cases[] = {{1, kIn}, {2, kIn}, {3, Standing::PayGroupRule}};
  for (const auto& c : cases) {
    Write(kPayGroupFile, 1, Group("01", "*", "*", c.recordedRuns));
    const MonthTotals totals = Accumulate(1, leaver);
    for (int m = 1; m <= 12; ++m) {
      const Standing expected = m < 6 ? kIn : m == 6 ? c.june : kOut;
      EXPECT_EQ(workings_[m].standing, expected) << "month " << m << " runs " << c.recordedRuns;
      EXPECT_DOUBLE_EQ(totals[m].Headcount, expected == kIn ? 1 : 0) << "month " << m;
    }
    EXPECT_DOUBLE_EQ(totals[11].Wages, 10000);  // amounts are added whatever the headcount
  }
}

TEST_F(Computation, NeverWrittenRecordsBeyondTheEndAreResetAndWrittenBack) {
  OpenPeriod("12-2553", "31-12-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 5));
  const PersonRecord noStart = Person("E004", u8"นายอนันต์ แก้วใส", "");
  Write(kPersonFile, 3, noStart);
  Write(kRollFile, 3, Roll("01"));

  const MonthTotals totals = Accumulate(3, noStart);
  for (int m = 1; m <= 12; ++m) {
    EXPECT_DOUBLE_EQ(totals[m].Wages + totals[m].OtherPay + totals[m].Headcount, 0) << m;
  }

  PayRecord pay;
  ResetPayRecord(pay);
  YearRecord year;
  ResetSlotRecord(year);
  MonthRunsRecord runs;
  ResetSlotRecord(runs);
  EXPECT_EQ(Length(kPayFile), 3 * 718);
  EXPECT_EQ(Length(kYearFile), 3 * 7528);
  EXPECT_EQ(Length(MonthRunsFile()), 3 * 3115);
  EXPECT_EQ(FileBytes(kPayFile, 3, 718), std::string(pay.bytes.begin(), pay.bytes.end()));
  EXPECT_EQ(FileBytes(kYearFile, 3, 7528), std::string(year.bytes.begin(), year.bytes.end()));
  EXPECT_EQ(FileBytes(MonthRunsFile(), 3, 3115), std::string(runs.bytes.begin(), runs.bytes.end()));
}

// An order entry that names no record of J!Person.DAT (a damaged entry, or a number far
// beyond the end) gets the empty person image and adds nothing; no record is written for it,
// so the parallel files do not grow to that number.
TEST_F(Computation, AnEmployeeMissingFromThePersonFileWritesNothing) {
  OpenPeriod("12-2553", "31-12-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 1));
  AddEmployee(1, kLongServing, Roll("01"), Pay({1000, 0}), FullYear(500, 0),
              Slots<MonthRunsRecord>({{100, 0}}));
  AddIndexEntry(2);
  AddIndexEntry(2'000'000'000);

  ReportRun run(context_);
  OpenEmployeeFiles(run);
  WalkEmployees(run, [&](const Employee& employee) {
    KeepAccount(run, AccumulateEmployee(context_, run.files, employee, run.payGroup));
  });
  EXPECT_DOUBLE_EQ(run.totals[12].Wages, 1100);
  EXPECT_DOUBLE_EQ(run.totals[11].Wages, 500);
  EXPECT_DOUBLE_EQ(run.totals[12].Headcount, 1);
  EXPECT_EQ(Length(kPayFile), 718);
  EXPECT_EQ(Length(kYearFile), 7528);
  EXPECT_EQ(Length(MonthRunsFile()), 3115);
}

TEST_F(Computation, ABlankPayRecordKeepsTheBytesItDoesNotOwnAndAddsZero) {
  OpenPeriod("12-2553", "31-12-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 0));
  PayRecord stale = Pay({30000, 0});
  std::copy_n("+tambrix+", 9, stale.bytes.begin());  // not the suite's marker
  std::copy_n("ABCD", 4, stale.bytes.begin() + 713);
  AddEmployee(1, kLongServing, Roll("01"), stale, FullYear(0, 0), Slots<MonthRunsRecord>({}));

  const MonthTotals totals = Accumulate(1, kLongServing);
  EXPECT_DOUBLE_EQ(totals[12].Wages, 0);
  EXPECT_DOUBLE_EQ(totals[12].Excess, 0);
  PayRecord expected;
  std::copy_n("ABCD", 4, expected.bytes.begin() + 713);
  ResetPayRecord(expected);
  EXPECT_EQ(FileBytes(kPayFile, 1, 718), std::string(expected.bytes.begin(), expected.bytes.end()));
}

TEST_F(Computation, UnknownPayGroupIsShownAndTheLastGroupsRunsCount) {
  OpenPeriod("12-2553", "31-12-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 0));
  Write(kPayGroupFile, 2, Group("02", "*", "*", 2));
  AddEmployee(1, kLongServing, Roll("77"), Pay({100, 0}), FullYear(0, 0),
              Slots<MonthRunsRecord>({{10, 0}, {20, 0}, {40, 0}}));
  const MonthTotals totals = Accumulate(1, kLongServing);
  EXPECT_DOUBLE_EQ(totals[12].Wages, 130);
  EXPECT_EQ(ScreenText(15, 30, 21), codec::Tis(u8"ไม่พบรหัสกลุ่มการจ่าย"));
  EXPECT_EQ(platform::CursorRow(), 16);
}

// A lookup that reads no record stops on the record the run's last lookup stopped on, whose
// runs then count, and which passes on to the next lookup.
TEST_F(Computation, AnUnreadGroupFileCountsTheRunsOfTheGroupTheLastLookupStoppedOn) {
  OpenPeriod("12-2553", "31-12-2553");
  AddEmployee(1, kLongServing, Roll("01"), Pay({100, 0}), FullYear(0, 0),
              Slots<MonthRunsRecord>({{10, 0}, {20, 0}, {40, 0}}));
  const PayGroupRecord carried = Group("05", "*", "*", 2);
  const MonthTotals totals = Accumulate(1, kLongServing, carried);
  EXPECT_DOUBLE_EQ(totals[12].Wages, 130);
  EXPECT_EQ(ScreenText(15, 30, 21), codec::Tis(u8"ไม่พบรหัสกลุ่มการจ่าย"));
  EXPECT_EQ(payGroup_.bytes, carried.bytes);
}

// A leaver of June is looked up twice: by the computation and by June's employment test.
// Each lookup starts from the record the one before stopped on.
TEST_F(Computation, EachLookupStartsFromTheRecordTheOneBeforeStoppedOn) {
  OpenPeriod("12-2553", "31-12-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 1));
  Write(kPayGroupFile, 2, Group("02", "*", "*", 3));
  const PersonRecord leaver = Person("E003", u8"นางสมศรี มีสุข", "01-01-2550", "15-06-2553");
  AddEmployee(1, leaver, Roll("02", 3), Pay({0, 0}), FullYear(0, 0),
              Slots<MonthRunsRecord>({{10, 0}, {20, 0}, {40, 0}}));
  const PayGroupRecord carried = Group("09", "*", "*", 1);
  struct Case {
    const char* faults;  // the open of P!IdPay.DAT passes; each lookup reads both records
    const char* stoppedOn;
    double decemberWages;
  } cases[] = {
      {"", "02", 70},
      // The computation's lookup reads none: the carried record's one run counts.
      {"P!IdPay.DAT:70:2:1", "02", 10},
      // June's lookup reads none and stops where the computation's stopped.
      {"P!IdPay.DAT:70:2:3", "02", 70},
  };
  testing::RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  for (const auto& c : cases) {
    platform::Settings settings = Settings();
    settings.faults = c.faults;
    ASSERT_TRUE(platform::Start(settings));
    const MonthTotals totals = Accumulate(1, leaver, carried);
    EXPECT_EQ(Get(payGroup_, kGroupCode), c.stoppedOn) << c.faults;
    EXPECT_DOUBLE_EQ(totals[12].Wages, c.decemberWages) << c.faults;
    EXPECT_EQ(workings_[6].standing, Standing::PayGroupRule) << c.faults;
  }
}

TEST_F(Computation, TheFilesOfTheRunAreOpenedForTheFirstEmployeeAndStayOpen) {
  OpenPeriod("12-2553", "31-12-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 1));
  for (std::int32_t recNo : {1, 2}) {
    AddEmployee(recNo, kLongServing, Roll("01"), Pay({1000, 0}), FullYear(1000, 0),
                Slots<MonthRunsRecord>({{700, 0}}));
  }
  ReportRun run(context_);
  OpenEmployeeFiles(run);
  KeepAccount(run, AccumulateEmployee(context_, run.files, {1, kLongServing}, run.payGroup));
  const int firstFree = platform::FreeChannel();
  EXPECT_EQ(firstFree, 9);  // the two employee files and the six files of the computation
  KeepAccount(run, AccumulateEmployee(context_, run.files, {2, kLongServing}, run.payGroup));
  EXPECT_EQ(platform::FreeChannel(), firstFree);
  EXPECT_DOUBLE_EQ(run.totals[12].Wages, 2 * 700 + 2 * 1000);
  platform::CloseAllFiles();
}

TEST_F(Computation, SkippedReadsLeaveTheRecordOutAndWriteNothing) {
  OpenPeriod("12-2553", "31-12-2553");
  Write(kPayGroupFile, 1, Group("01", "*", "*", 1));
  // Never written: a pay or year record that is read is reset and written back.
  AddEmployee(1, kLongServing, Roll("01"), PayRecord{}, YearRecord{},
              Slots<MonthRunsRecord>({{700, 0}}));
  AddEmployee(2, kLongServing, Roll("01"), Pay({99999, 0}), FullYear(88888, 0),
              Slots<MonthRunsRecord>({}));
  platform::Settings settings = Settings();
  // Each file's open and its read for employee 2 pass; the read for employee 1 fails.
  settings.faults = "P!Pay.DAT:70:1:2,P!MperY.DAT:70:1:2";
  ASSERT_TRUE(platform::Start(settings));
  testing::RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  ReportRun run(context_);
  OpenEmployeeFiles(run);

  // The amounts of the employee read just before do not stand in for the skipped records.
  AccumulateEmployee(context_, run.files, {2, kLongServing}, run.payGroup);
  const EmployeeAccount account =
      AccumulateEmployee(context_, run.files, {1, kLongServing}, run.payGroup);
  EXPECT_EQ(trap.codes, (std::vector<int>{70, 70}));
  EXPECT_DOUBLE_EQ(account.workings[12].Wages, 700);
  EXPECT_DOUBLE_EQ(account.workings[11].Wages, 0);
  EXPECT_EQ(account.workings[12].standing, Standing::Counted);
  platform::CloseAllFiles();
  EXPECT_FALSE(IsWritten(Read<PayRecord>(kPayFile, 1).bytes));
  EXPECT_FALSE(IsWritten(Read<YearRecord>(kYearFile, 1).bytes));
}

}  // namespace
}  // namespace report
