/*
 * Checks the progress bar and the employee walk by what they leave on the emulated screen and by
 * what reaches the walk's two actions. The bar tests call ShowProgress directly and read the row
 * back, over a row of 'x' where the columns left untouched matter. The walk tests write person
 * records and order entries first, then open the files in a new ReportRun and walk them. Order
 * matters in the expected lists, since visits must follow the order file and not the record
 * numbers.
 */
#include "report/walk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "report/test_fixture.h"

namespace report {
namespace {

using testing::Person;
using testing::System;

// Filling a row with 'x' makes each column the bar writes or blanks stand out from those it must
// leave alone.
class ProgressBar : public testing::PayrollFixture {
 protected:
  void FillRow(int row) {
    platform::Locate(row, 1);
    platform::Print(std::string(80, 'x'));
  }
};

// The bar is centred on 80 columns, so its left column is (80 - width) / 2: width 20 starts at 30,
// width 30 at 25 and width 40 at 20. The totals 99, 100, 499 and 500 sit on both sides of the two
// changes of width.
TEST_F(ProgressBar, WidthAndPlaceFollowTheNumberOfEntries) {
  struct Case {
    int total;
    int width;
    int left;
  } cases[] = {{1, 20, 30}, {99, 20, 30}, {100, 30, 25}, {499, 30, 25}, {500, 40, 20}, {9000, 40, 20}};
  for (const auto& c : cases) {
    FillRow(24);
    // Halfway keeps the bar's last column unfilled in every case, which the 0x70 check below
    // relies on. A total of 1 gives entry 0 and nothing filled, hence the guard on the 0x67 check.
    const int current = c.total / 2;
    const int filled = static_cast<int>(std::int64_t{current} * c.width / c.total);
    ShowProgress(current, c.total, 24);
    const std::string expected = std::string(static_cast<std::size_t>(filled), '=') +
                                 std::string(static_cast<std::size_t>(c.width - filled), '\x86');
    EXPECT_EQ(ScreenText(24, c.left, c.width), expected) << c.total;
    EXPECT_EQ(ScreenText(24, c.left - 1, 1) + ScreenText(24, c.left + c.width, 1), "xx") << c.total;
    if (filled > 0) {
      EXPECT_EQ(ScreenAttribute(24, c.left), 0x67) << c.total;
    }
    EXPECT_EQ(ScreenAttribute(24, c.left + c.width - 1), 0x70) << c.total;
    // The bar's colours must not leak into what is printed next.
    EXPECT_EQ(platform::CurrentAttribute(), 0x07);

    // Clearing reaches two columns past the bar on each side: for width 20 at column 30, columns
    // 28 to 51 turn blank while the 'x' at 27 and 52 stay.
    ShowProgress(c.total, c.total, 24);
    EXPECT_EQ(ScreenText(24, c.left - 3, c.width + 6), "x" + std::string(c.width + 4, ' ') + "x")
        << c.total;
    EXPECT_EQ(ScreenAttribute(24, c.left - 2), 0x07);
  }
}

// Filled cells are current * width / total, rounded down: 4 * 20 / 99 is 0, 5 * 20 / 99 is 1, and
// 499 * 40 / 500 is 39. The bar is therefore never full before the last entry, which clears it.
TEST_F(ProgressBar, FillsInProportionRoundedDown) {
  struct Case {
    int current, total, filled;
  } cases[] = {{0, 99, 0}, {4, 99, 0}, {5, 99, 1}, {98, 99, 19},
               {1, 100, 0}, {4, 100, 1}, {99, 100, 29}, {13, 500, 1}, {499, 500, 39}};
  for (const auto& c : cases) {
    ShowProgress(c.current, c.total, 24);
    // The same limits as in the test above, worked out again here; 80 - 2 * left gives back the
    // width.
    const int left = c.total < 100 ? 30 : c.total < 500 ? 25 : 20;
    const std::string bar = ScreenText(24, left, 80 - 2 * left);
    EXPECT_EQ(static_cast<int>(std::count(bar.begin(), bar.end(), '=')), c.filled)
        << c.current << " of " << c.total;
  }
}

// A total of zero has no proportion to work out, so the call must return without dividing or
// touching the row.
TEST_F(ProgressBar, NoEntriesDrawNothing) {
  FillRow(24);
  ShowProgress(0, 0, 24);
  EXPECT_EQ(ScreenText(24, 1, 80), std::string(80, 'x'));
}

// Each test adds its own persons and order entries; the closing month is December 2553 (Buddhist
// era) for all of them, so 2553 is the year that leavers are measured against.
class Walk : public testing::PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    Write(kSystemFile, 1, System("12-2553"));
  }
  void AddPerson(std::int32_t recNo, const PersonRecord& person) { Write(kPersonFile, recNo, person); }

  // The record numbers visited, with the code of the person record handed over.
  std::vector<std::pair<std::int32_t, std::string>> Run() {
    // A new run for each call, so no pay group or other state of an earlier walk carries over.
    ReportRun run(context_);
    OpenEmployeeFiles(run);
    std::vector<std::pair<std::int32_t, std::string>> visited;
    leftOut_.clear();
    WalkEmployees(
        run,
        [&](const Employee& employee) {
          // The record number and code are copied out here because the employee is gone once the
          // action returns.
          visited.emplace_back(employee.recNo,
                               codec::TrimBlanks(Get(employee.person, kEmployeeCode)));
        },
        [&](const Employee& employee, Standing why) {
          leftOut_.emplace_back(employee.recNo, why);
        });
    return visited;
  }
  // The record numbers left out by the last Run, with the reason.
  std::vector<std::pair<std::int32_t, Standing>> leftOut_;
};

// The cases around the closing year 2553: a leaver of 2552 is left out, leavers of June and
// December 2553 are visited, and so are an employee without a start date and one who starts in
// 2554. Entry 9 has no person record written, yet it is visited, with a code of nine zero bytes.
TEST_F(Walk, LeavesOutDeletedEmployeesAndThoseWhoLeftInAnEarlierYear) {
  AddPerson(1, Person("A001", u8"นายสมชาย ใจดี", "01-01-2550"));
  AddPerson(2, Person("A002", u8"นางสาวมาลี ศรีสุข", "01-01-2550", "", "D"));
  AddPerson(3, Person("A003", u8"นายวิชัย รักไทย", "01-01-2550", "15-06-2552"));
  AddPerson(4, Person("A004", u8"นางสมศรี มีสุข", "01-01-2550", "15-06-2553"));
  AddPerson(5, Person("A005", u8"นายประยุทธ ทองดี", ""));
  AddPerson(6, Person("A006", u8"นายอนันต์ แก้วใส", "01-01-2554"));
  AddPerson(7, Person("A007", u8"นางวันดี ชื่นใจ", "01-01-2550", "10-12-2553"));
  // The order differs from the record numbers, and the deleted employee comes last so that the
  // screen checks below see an entry that was shown but not visited.
  for (const std::int32_t recNo : {4, 1, 3, 5, 6, 7, 9, 2}) AddIndexEntry(recNo);

  const std::vector<std::pair<std::int32_t, std::string>> expected = {
      {4, "A004"}, {1, "A001"}, {5, "A005"}, {6, "A006"}, {7, "A007"}, {9, std::string(9, '\0')}};
  EXPECT_EQ(Run(), expected);
  const std::vector<std::pair<std::int32_t, Standing>> leftOut = {
      {3, Standing::LeftInEarlierYear}, {2, Standing::Deleted}};
  EXPECT_EQ(leftOut_, leftOut);

  // The last entry, a deleted employee, is still on the screen; the bar is gone.
  EXPECT_EQ(ScreenText(8, 10, 20), codec::Tis(u8" [ ลำดับที่ ]     : "));
  EXPECT_EQ(ScreenText(10, 10, 20), codec::Tis(u8" [ รหัสพนักงาน ]  : "));
  EXPECT_EQ(ScreenText(12, 10, 20), codec::Tis(u8" [ ชื่อพนักงาน ]  : "));
  // The 8 is the entry's place in the order file, not its record number, which is 2.
  EXPECT_EQ(ScreenText(8, 30, 4), " 8  ");
  EXPECT_EQ(ScreenText(10, 30, 9), "A002     ");
  EXPECT_EQ(ScreenText(12, 30, 40), codec::PadRight(codec::Tis(u8"นางสาวมาลี ศรีสุข"), 40));
  EXPECT_EQ(ScreenText(24, 1, 80), std::string(80, ' '));
}

// The walk's own employment test of a leaver of the closing month looks the pay group up;
// the record it stopped on is where the visit's lookups start.
TEST_F(Walk, TheEmploymentTestKeepsThePayGroupItStoppedOnForTheNextLookup) {
  Write(kPayGroupFile, 1, testing::Group("01", "*", "*", 3));
  // Record 7 is the leaver's own record number, and it names group 01, the only group written.
  Write(kRollFile, 7, testing::Roll("01", 5));
  AddPerson(1, Person("A001", u8"นายสมชาย ใจดี", "01-01-2550"));
  AddPerson(7, Person("A007", u8"นางวันดี ชื่นใจ", "01-01-2550", "10-12-2553"));
  AddIndexEntry(1);
  AddIndexEntry(7);
  ReportRun run(context_);
  OpenEmployeeFiles(run);
  std::vector<std::string> groups;
  WalkEmployees(run, [&](const Employee&) { groups.push_back(Get(run.payGroup, kGroupCode)); });
  // Employee 1 has no leaving date, so no group has been looked up and the code is still two zero
  // bytes. Employee 7 left in the closing month, so group 01 is already in the run when the action
  // is called.
  EXPECT_EQ(groups, (std::vector<std::string>{std::string(2, '\0'), "01"}));
}

// The labels are drawn even without entries; only the values beside them stay blank.
TEST_F(Walk, AnEmptyOrderFileVisitsNobodyAndShowsNoEmployee) {
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(ScreenText(8, 10, 20), codec::Tis(u8" [ ลำดับที่ ]     : "));
  EXPECT_EQ(ScreenText(10, 30, 20), std::string(20, ' '));
  EXPECT_EQ(ScreenText(24, 1, 80), std::string(80, ' '));
}

TEST_F(Walk, AnEmployeeWhoseRecordCouldNotBeReadIsLeftOut) {
  AddPerson(1, Person("A001", u8"นายสมชาย ใจดี", "01-01-2550"));
  AddPerson(2, Person("A002", u8"นายวิชัย รักไทย", "01-01-2550"));
  AddIndexEntry(1);
  AddIndexEntry(2);
  // The records are written before the restart that sets the fault, so the fault cannot strike the
  // test's own preparation.
  platform::Settings settings = Settings();
  settings.faults = "J!Person.DAT:70:1:1";  // the open passes, the first read fails
  ASSERT_TRUE(platform::Start(settings));
  testing::RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());

  const std::vector<std::pair<std::int32_t, std::string>> expected = {{2, "A002"}};
  EXPECT_EQ(Run(), expected);
  // A single 70 shows that the failure was reported once and that the walk went on to read
  // employee 2 normally.
  EXPECT_EQ(trap.codes, std::vector<int>{70});
}

}  // namespace
}  // namespace report
