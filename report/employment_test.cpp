/*
 * Checks the employment rules in two layers: the date verdicts and the run-limit rule as plain
 * functions over tables of cases, then the lookup and the whole employment test against files
 * written by the fixture. The file tests hand in a recognisable or blank pay-group record, so
 * comparing bytes shows whether a result came from the file or was passed through unchanged.
 * Tones, free channels and the presence of a file are checked as side effects.
 */
#include "report/employment.h"

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "report/date_text.h"
#include "report/record_file.h"
#include "report/test_fixture.h"

namespace report {
namespace {

using testing::Group;
using testing::Person;
using testing::Roll;
using testing::System;

const char* Name(DateVerdict v) {
  // Indexed by the enum's value, so the names must stay in the order in which DateVerdict declares
  // them, and a new verdict needs its name at the same place.
  constexpr const char* kNames[] = {"Employed", "NotStarted", "LeftEarlierYear",
                                    "LeftEarlierMonth", "LeftSameMonth"};
  return kNames[static_cast<int>(v)];
}

TEST(JudgeDates, LeaverOfJuneAcrossTheYear) {
  // Left on 15-06-2553; each month's test date is the closing date 31-12-2553 in that month.
  const DateVerdict expected[12] = {
      DateVerdict::Employed,         DateVerdict::Employed,         DateVerdict::Employed,
      DateVerdict::Employed,         DateVerdict::Employed,         DateVerdict::LeftSameMonth,
      DateVerdict::LeftEarlierMonth, DateVerdict::LeftEarlierMonth, DateVerdict::LeftEarlierMonth,
      DateVerdict::LeftEarlierMonth, DateVerdict::LeftEarlierMonth, DateVerdict::LeftEarlierMonth};
  for (int m = 1; m <= 12; ++m) {
    // The day stays 31 even in short months, so June is tested as 31-06-2553. That is later than
    // 15-06-2553 in the same month and gives LeftSameMonth, while 31-05-2553 is still before the
    // leaving date.
    const std::string date = WithMonth("31-12-2553", m);
    EXPECT_STREQ(Name(JudgeDates(date, "01-03-2550", "15-06-2553")), Name(expected[m - 1])) << date;
  }
}

// The last case fixes the order of the checks: for 31-01-2554 against a leaving date of 31-12-2553
// the month 1 is not above 12, so only the year comparison, made first, recognises an earlier
// leaver.
TEST(JudgeDates, StartAndLeaveAgainstTheDate) {
  struct Case {
    const char* date;
    const char* start;
    const char* leave;
    DateVerdict verdict;
  } cases[] = {
      {"31-12-2553", "01-03-2550", "15-06-2552", DateVerdict::LeftEarlierYear},
      {"31-12-2553", "01-03-2550", "          ", DateVerdict::Employed},
      {"31-12-2553", "01-03-2550", "31-12-2553", DateVerdict::Employed},  // the last day counts
      {"31-12-2553", "31-12-2553", "", DateVerdict::Employed},
      {"31-12-2553", "          ", "", DateVerdict::NotStarted},
      {"31-12-2553", "01-01-2554", "", DateVerdict::NotStarted},
      {"28-01-2553", "30-01-2553", "", DateVerdict::NotStarted},
      {"28-02-2553", "30-01-2553", "", DateVerdict::Employed},
      {"28-02-2553", "31-02-2553", "", DateVerdict::NotStarted},  // impossible, compared as is
      {"31-12-2553", "01-03-2550", "30-11-2553", DateVerdict::LeftEarlierMonth},
      {"31-12-2553", "01-03-2550", "01-12-2553", DateVerdict::LeftSameMonth},
      {"31-01-2554", "01-03-2550", "31-12-2553", DateVerdict::LeftEarlierYear},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(Name(JudgeDates(c.date, c.start, c.leave)), Name(c.verdict))
        << c.date << " start " << c.start << " leave " << c.leave;
  }
}

// The case with limit -1 and -5 runs needs the check for a positive limit: -5 + 1 is -4, which is
// below -1, so the comparison of runs alone would let it count.
TEST(SameMonthRule, CountsWhilePaidAndRunsRemainBelowTheLimit) {
  struct Case {
    PayGroupAnswer answer;
    int runLimit;
    int recordedRuns;
    bool counts;
  } cases[] = {
      {PayGroupAnswer::Paid, 2, 1, true},      {PayGroupAnswer::Paid, 2, 2, false},
      {PayGroupAnswer::Paid, 1, 0, true},      {PayGroupAnswer::Paid, 0, 0, false},
      {PayGroupAnswer::Paid, -1, -5, false},   {PayGroupAnswer::NotPaid, 5, 0, false},
      {PayGroupAnswer::NotFound, 5, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameMonthLeaverCounts(c.answer, c.runLimit, c.recordedRuns), c.counts)
        << static_cast<int>(c.answer) << " limit " << c.runLimit << " runs " << c.recordedRuns;
  }
}

// Gives each test a system record for period 12-2553 and helpers to fill the pay-group file and
// search it.
class PayGroupFiles : public testing::PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    Write(kSystemFile, 1, System("12-2553"));
  }
  void WriteGroups(const std::vector<PayGroupRecord>& groups) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
      // Record numbers start at 1, so element 0 becomes record 1. Writing a shorter list later
      // replaces only the leading records.
      Write(kPayGroupFile, static_cast<std::int32_t>(i + 1), groups[i]);
    }
  }
  PayGroupLookup Lookup(std::string_view code, const PayGroupRecord& lastGroup) {
    RecordFile groups(context_, kPayGroupFile);
    // The result holds its own copy of the record, so it stays valid after the local file object
    // is gone.
    return FindPayGroup(groups.Channel(), code, lastGroup);
  }
  // The record a lookup was given, told apart from every record of the files below.
  const PayGroupRecord carried_ = Group("09", "*", "*", 4);
};

// For "01" the search passes record 1, which is not in use, and stops at record 2, which is not
// paid; the paid definition in record 3 is never reached. The run counts 1, 2 and 3 tell these
// three records apart.
TEST_F(PayGroupFiles, TheFirstDefinitionInUseDecides) {
  WriteGroups({Group("01", " ", "*", 1), Group("01", "*", " ", 2), Group("01", "*", "*", 3),
               Group("02", "*", "*", 4), Group("03", "*", "*", 0)});
  struct Case {
    const char* code;
    PayGroupAnswer answer;
    const char* stoppedOn;  // the group code of the record the lookup stopped on
    int recordedRuns;       // of that record
    std::size_t beeps;
  } cases[] = {{"01", PayGroupAnswer::NotPaid, "01", 2, 1},
               {"02", PayGroupAnswer::Paid, "02", 4, 0},
               {"1 ", PayGroupAnswer::NotFound, "03", 0, 0},  // the last record read
               {"04", PayGroupAnswer::NotFound, "03", 0, 0}};
  for (const auto& c : cases) {
    // Cleared for each case so that the count below belongs to this lookup alone.
    platform::ClearToneLog();
    const PayGroupLookup found = Lookup(c.code, carried_);
    EXPECT_EQ(found.answer, c.answer) << c.code;
    EXPECT_EQ(Get(found.group, kGroupCode), c.stoppedOn) << c.code;
    EXPECT_EQ(RecordedRuns(found.group), c.recordedRuns) << c.code;
    EXPECT_EQ(platform::ToneLog().size(), c.beeps) << c.code;
  }
}

// Covers three ways a lookup can end without a match: no records, every read skipped, and only
// some reads skipped. The first two must return the given record byte for byte, the third the last
// record that was read.
TEST_F(PayGroupFiles, ALookupThatReadsNoRecordStopsOnTheRecordItWasGiven) {
  // An empty file.
  PayGroupLookup found = Lookup("01", carried_);
  EXPECT_EQ(found.answer, PayGroupAnswer::NotFound);
  EXPECT_EQ(found.group.bytes, carried_.bytes);

  // Every read skipped: the open passes, both reads fail and the trap skips them.
  WriteGroups({Group("01", "*", "*", 1), Group("02", "*", "*", 2)});
  platform::Settings settings = Settings();
  // The third field is the number of failing reads: 2 here skips both records, and 1 further down
  // skips just the first.
  settings.faults = "P!IdPay.DAT:70:2:1";
  ASSERT_TRUE(platform::Start(settings));
  testing::RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  found = Lookup("01", carried_);
  // One code for each of the two records shows that the search went on after the first skipped
  // read.
  EXPECT_EQ(trap.codes, (std::vector<int>{70, 70}));
  EXPECT_EQ(found.answer, PayGroupAnswer::NotFound);
  EXPECT_EQ(found.group.bytes, carried_.bytes);

  // Only the first read skipped: the second record is the one read last.
  settings.faults = "P!IdPay.DAT:70:1:1";
  ASSERT_TRUE(platform::Start(settings));
  found = Lookup("01", carried_);
  // Group "01" is defined, but its only record was the one skipped, so the search cannot find it.
  EXPECT_EQ(found.answer, PayGroupAnswer::NotFound);
  EXPECT_EQ(Get(found.group, kGroupCode), "02");
}

TEST_F(PayGroupFiles, LeaverOfTheMonthCountsByTheGroupAndRunLimit) {
  struct Case {
    PayGroupRecord group;
    std::int16_t runLimit;
    bool employed;
  } cases[] = {
      {Group("01", "*", "*", 1), 2, true},
      {Group("01", "*", "*", 2), 2, false},
      {Group("01", "*", "*", 0), 0, false},
      {Group("01", "*", " ", 0), 3, false},
      {Group("02", "*", "*", 0), 3, false},  // the employee's group is not defined
  };
  // One run serves all the cases, so the files stay open while their records are rewritten between
  // calls.
  ReportRun run(context_);
  const Employee leaver{3, Person("E1", u8"นายสมชาย ใจดี", "01-03-2550", "15-06-2553")};
  for (const auto& c : cases) {
    WriteGroups({c.group});
    // Record 3 matches the leaver's record number, which is how the employment test finds the
    // roll.
    Write(kRollFile, 3, Roll("01", c.runLimit));
    // A blank record goes in, so the byte comparison below can hold only if the record came from
    // the file.
    const Employment e = IsEmployedOn(run.files.kept, leaver, "30-06-2553", PayGroupRecord{});
    EXPECT_EQ(e.employed, c.employed) << Get(c.group, kGroupCode) << " limit " << c.runLimit
                                      << " runs " << RecordedRuns(c.group);
    EXPECT_FALSE(e.leftInEarlierYear);
    EXPECT_TRUE(e.byPayGroup);
    EXPECT_EQ(e.payGroup.bytes, c.group.bytes);  // the one record, read afresh each time
  }
  // Channels 1 and 2 are held by the pay-group and roll files, which leaves 3 as the next free
  // one; reopening for each case would have used up more.
  EXPECT_EQ(platform::FreeChannel(), 3);  // both files opened once and kept for the run
}

TEST_F(PayGroupFiles, OtherVerdictsNeedNoFilesAndKeepTheRecordTheyWereGiven) {
  ReportRun run(context_);
  const Employee earlierLeaver{1, Person("E1", u8"นางสาวมาลี", "01-03-2550", "15-06-2552")};
  // Leaving in 2552 is an earlier year than 2553, so the dates decide and the given record comes
  // back untouched.
  const Employment earlier = IsEmployedOn(run.files.kept, earlierLeaver, "31-12-2553", carried_);
  EXPECT_FALSE(earlier.employed);
  EXPECT_TRUE(earlier.leftInEarlierYear);
  EXPECT_FALSE(earlier.byPayGroup);
  EXPECT_EQ(earlier.payGroup.bytes, carried_.bytes);
  // Nothing in this test writes a pay-group file, so finding one here would mean the lookup had
  // been entered needlessly.
  EXPECT_FALSE(std::filesystem::exists(root_ / "Y2553M12" / "P!IdPay.DAT"));
  // Beyond the end of J!Person.DAT: never employed.
  const Employment nobody = IsEmployedOn(run.files.kept, Employee{}, "31-12-2553", carried_);
  EXPECT_FALSE(nobody.employed);
  EXPECT_EQ(nobody.payGroup.bytes, carried_.bytes);
}

}  // namespace
}  // namespace report
