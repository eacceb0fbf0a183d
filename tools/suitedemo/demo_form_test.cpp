// The employee form as an operator uses it: adding, changing the code, deleting, the save
// question, and the checks that keep a record from being saved.
#include "tools/suitedemo/demo_test_support.h"

namespace suitedemo::testing {
namespace {

using DemoForm = DemoProgram;

// The form's rows: code, name, start date, start time, pay, hours a day, pay group.
constexpr int kCodeRow = 7, kNameRow = 9, kDateRow = 11;
const std::string kFieldColumn = "22";

TEST_F(DemoForm, AddsAnEmployeeTypedIntoTheEmptyForm) {
  const std::string keys =
      "2Z0001<Enter>น้ำใจ ปั๊มทอง<Enter>01022554<Enter>0830<Enter>15000<Enter>8<Enter>"
      "<Right><Enter><Esc><Esc>";  // Enter on the last field saves
  ASSERT_EQ(Run(keys), 0) << Errors();
  const std::int32_t n = RecordNumber("Z0001");
  ASSERT_GT(n, 0) << Find("Z0001");
  const EmployeeRecord r = Record(n);
  EXPECT_EQ(r[kCode], "Z0001   ");
  EXPECT_EQ(Trimmed(r[kName]), "น้ำใจ ปั๊มทอง");
  EXPECT_EQ(r[kStartDate], "01-02-2554");
  EXPECT_EQ(r[kStartTime], "08:30");
  EXPECT_EQ(r[kMonthlyPay], "     15000.00");
  EXPECT_EQ(r[kDayHours], "  8:00");
  EXPECT_EQ(r[kPayGroup], "2");
  EXPECT_EQ(r[kFirstMonth], "  0:00");
}

TEST_F(DemoForm, ANewCodeMovesTheRecordToTheNewKeyWithItsRecordNumber) {
  const EmployeeRecord first = StaffByCode().front();
  ASSERT_EQ(Run("<Esc>"), 0) << Errors();
  const std::int32_t n = RecordNumber(first[kCode]);
  ASSERT_GT(n, 0);
  ASSERT_EQ(Run("1<Enter>Y7777<F10><Esc><Esc>"), 0) << Errors();
  EXPECT_EQ(RecordNumber(first[kCode]), 0) << Find(first[kCode]);
  EXPECT_EQ(RecordNumber("Y7777"), n) << Find("Y7777");
  const EmployeeRecord r = Record(n);
  EXPECT_EQ(r[kCode], "Y7777   ");
  EXPECT_EQ(r[kName], first[kName]);
  EXPECT_EQ(r[kStartDate], first[kStartDate]);
}

TEST_F(DemoForm, DeletesTheRecordOnlyWhenTheQuestionIsAnsweredYes) {
  const EmployeeRecord first = StaffByCode().front();
  struct Case {
    std::string keys;
    bool deleted;
  } const cases[] = {
      {"1<Enter><F8>Y<Esc><Esc>", true},
      {"1<Enter><F8>N<Esc><Esc><Esc>", false},
      {"1<Enter><F8><Esc><Esc><Esc><Esc>", false},
  };
  for (const auto& c : cases) {
    fs::remove(work_ / "SUITEDEM.INX");
    ASSERT_EQ(Run("<Esc>"), 0) << Errors();
    const std::int32_t n = RecordNumber(first[kCode]);
    ASSERT_EQ(Run(c.keys), 0) << c.keys << Errors();
    EXPECT_EQ(RecordNumber(first[kCode]) == 0, c.deleted) << c.keys;
    EXPECT_EQ(Trimmed(Record(n)[kName]).empty(), c.deleted) << c.keys;
  }
}

TEST_F(DemoForm, LeavingAChangedFormAsksWhetherToSaveIt) {
  const EmployeeRecord first = StaffByCode().front();
  struct Case {
    std::string keys;  // after "x" typed over the name's first letter and Esc
    int status;
    bool asked;  // the question is on the last screen
    bool saved;
  } const cases[] = {
      {"", 3, true, false},
      {"<Enter><Esc><Esc>", 0, false, true},          // save
      {"<Right><Enter><Esc><Esc>", 0, false, false},  // leave without saving
      {"<Left><Enter>", 3, false, false},             // go on editing: the form again
      {"<Esc>", 3, false, false},                     // Esc goes on editing too
  };
  for (const auto& c : cases) {
    fs::remove(work_ / "SUITEDEM.INX");
    const std::string keys = "1<Enter><Down>x<Esc>" + c.keys;
    EXPECT_EQ(Run(keys), c.status) << keys << Errors();
    EXPECT_EQ(Row(25).find("ต้องการ Save") != std::string::npos, c.asked) << keys << "\n" << Screen();
    const std::string name = Record(RecordNumber(first[kCode]))[kName];
    EXPECT_EQ(name.starts_with("x"), c.saved) << keys << ": " << name;
    if (c.keys == "<Left><Enter>" || c.keys == "<Esc>") {
      EXPECT_EQ(Cursor(), "cursor " + std::to_string(kNameRow) + " 22") << keys;
    }
  }
}

TEST_F(DemoForm, AnUnchangedFormIsLeftWithoutTheQuestion) {
  ASSERT_EQ(Run("1<Enter><Down><Down><Esc>"), 3) << Errors();
  EXPECT_EQ(Screen().find("ต้องการ Save"), std::string::npos);
  EXPECT_NE(Screen().find("F7 = FIND"), std::string::npos) << Screen();  // back in the list
}

TEST_F(DemoForm, AFormThatCannotBeSavedOpensTheFieldToMend) {
  struct Case {
    std::string keys;
    int row;           // where the cursor waits
    std::string code;  // not in the table afterwards
  } const cases[] = {
      {"2Z1<Enter>ก<Enter>31022554<Enter>", kDateRow, "Z1"},  // the day check refuses it
      {"2Z1<Enter>ก<F10>", kDateRow, "Z1"},                   // no date typed
      {"2<Down>ก<F10>", kCodeRow, ""},                        // no code
      {"2Z1<F10>", kNameRow, "Z1"},                           // no name
  };
  for (const auto& c : cases) {
    fs::remove(work_ / "SUITEDEM.INX");
    EXPECT_EQ(Run(c.keys), 3) << c.keys << Errors();
    EXPECT_EQ(Cursor(), "cursor " + std::to_string(c.row) + " " + kFieldColumn) << c.keys << "\n" << Screen();
    if (!c.code.empty()) {
      EXPECT_EQ(RecordNumber(c.code), 0) << c.keys;
    }
  }
  EXPECT_NE(Sounds().find("beep"), std::string::npos);  // the date's message
}

TEST_F(DemoForm, ACodeThatExistsIsRefusedAndTheCodeFieldOpensAgain) {
  const EmployeeRecord first = StaffByCode().front();
  ASSERT_EQ(Run("<Esc>"), 0) << Errors();
  const std::int32_t n = RecordNumber(first[kCode]);
  EXPECT_EQ(Run("2" + Trimmed(first[kCode]) + "<Enter>ก<Enter>01012554<F10>"), 3) << Errors();
  EXPECT_EQ(Cursor(), "cursor " + std::to_string(kCodeRow) + " " + kFieldColumn) << Screen();
  EXPECT_EQ(RecordNumber(first[kCode]), n);
  EXPECT_EQ(Record(n)[kName], first[kName]);
}

}  // namespace
}  // namespace suitedemo::testing
