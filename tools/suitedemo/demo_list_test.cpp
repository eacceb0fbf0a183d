// The table in the directory the program is started from and the employee list over it:
// creation with the sample staff, paging, find and pick; the help files found where the
// program is.
#include "tools/suitedemo/demo_test_support.h"

namespace suitedemo::testing {
namespace {

using DemoList = DemoProgram;

constexpr int kCodeRow = 7;  // the form's code field, from column 22

TEST_F(DemoList, TheTableIsCreatedInTheWorkingDirectoryWithTheSampleStaff) {
  ASSERT_EQ(Run("<Esc>"), 0) << Errors();
  EXPECT_TRUE(fs::exists(work_ / "SUITEDEM.INX"));
  EXPECT_TRUE(fs::exists(work_ / "SUITEDEM.DAT"));
  EXPECT_FALSE(fs::exists(dir_ / "SUITEDEM.INX")) << "nothing is written beside the program";
  EXPECT_FALSE(fs::exists(dir_ / "SUITEDEM.DAT"));
  EXPECT_TRUE(fs::exists(work_ / "dump.txt"));
  for (const auto& employee : StaffByCode()) {
    const std::int32_t n = RecordNumber(employee[kCode]);
    ASSERT_GT(n, 0) << employee[kCode];
    EXPECT_EQ(Record(n), employee) << employee[kCode];
  }
}

TEST_F(DemoList, ATableThatExistsIsKeptAsItIs) {
  ASSERT_EQ(Run("2Q1<Enter>ก<Enter>01012554<F10><Esc><Esc>"), 0) << Errors();
  ASSERT_EQ(Run("<Esc>"), 0) << Errors();
  EXPECT_GT(RecordNumber("Q1"), 0);
}

TEST_F(DemoList, AnIndexOfAnotherKeyWidthIsRefusedInOneLine) {
  const std::string create = "'" + (bin_ / "inxtool").string() + "' create '" + (work_ / "SUITEDEM").string() + "' 5";
  ASSERT_EQ(std::system(create.c_str()), 0);
  EXPECT_EQ(Run("<Esc>"), 1);
  const std::string error = Errors();
  EXPECT_NE(error.find("SUITEDEM.INX"), std::string::npos) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

TEST_F(DemoList, EnterOnARecordOpensItOnTheForm) {
  const auto staff = StaffByCode();
  struct Case {
    std::string keys;
    std::size_t picked;
  } const cases[] = {
      {"1<Enter>", 0},
      {"1<Down><Down><Enter>", 2},
      {"1<PgDn><Enter>", 14},  // the last line of a page is the first of the next
      {"1<F7>" + Trimmed(staff[20][kCode]) + "<Enter><Enter>", 20},
      {"1<F7>" + Trimmed(staff[20][kCode]) + "<Enter><Esc><Enter>", 20},  // Esc only clears the find
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.keys), 3) << c.keys << Errors();
    EXPECT_EQ(Cells(kCodeRow, 22, 29), Decode(staff[c.picked][kCode])) << c.keys << "\n" << Screen();
    EXPECT_EQ(Cursor(), "cursor 7 22") << c.keys;
  }
}

TEST_F(DemoList, EscLeavesTheListForTheMenu) {
  EXPECT_EQ(Run("1<Esc><Esc>"), 0) << Errors();
  EXPECT_EQ(Run("1<Esc>"), 3);
  EXPECT_NE(Screen().find("Employee register"), std::string::npos) << Screen();
}

TEST_F(DemoList, F1ShowsTheHelpOfTheScreenFromTheFilesBesideTheProgram) {
  struct Case {
    std::string keys, title;
  } const cases[] = {
      {"<F1>", "suitedemo: แฟ้มข้อมูลพนักงาน"},  // the menu
      {"2<F1>", "แบบฟอร์ม"},                  // the form
      {"1<F1>", "รายการข้อมูล"},               // the list's own help
      {"3<F1>", "ตารางแสดงชั่วโมงทำงาน"},      // the hours grid
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.keys), 3) << c.keys << Errors();
    EXPECT_NE(Screen().find(c.title), std::string::npos) << c.keys << "\n" << Screen();
  }
}

// Installed, the program is in PREFIX/bin and its help files in PREFIX/share/payroll-suite;
// a help file of the working directory comes first.
TEST_F(DemoList, AnInstalledProgramFindsItsHelpFromItsPrefixAndWritesOnlyWhereItIsStarted) {
  const fs::path prefix = dir_ / "usr";
  Install(prefix / "bin", prefix / "share" / "payroll-suite");
  const fs::path program = prefix / "bin" / "suitedemo";
  EXPECT_EQ(Run("<F1>", program), 3) << Errors();
  EXPECT_NE(Screen().find("suitedemo: แฟ้มข้อมูลพนักงาน"), std::string::npos) << Screen();
  EXPECT_TRUE(fs::exists(work_ / "SUITEDEM.INX"));
  EXPECT_FALSE(fs::exists(prefix / "bin" / "SUITEDEM.INX"));

  fs::copy_file(bin_ / "ListData.THp", work_ / "SuiteDemo.THp");
  EXPECT_EQ(Run("<F1>", program), 3) << Errors();
  EXPECT_NE(Screen().find("รายการข้อมูล"), std::string::npos) << Screen();
}

}  // namespace
}  // namespace suitedemo::testing
