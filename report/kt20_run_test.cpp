// kt20 run as a program, headless, on small companies written by the test: the printed
// page byte for byte, the confirmation keys, the open period and the hand-over, and the
// error trap through injected faults.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "codec/codec.h"
#include "context/context.h"
#include "report/kt20_run_fixture.h"

namespace fs = std::filesystem;

namespace report::testing {
namespace {

// A printed line from (byte column, text) pieces, tabbing with blanks.
std::string Line(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string line;
  for (const auto& [column, text] : pieces) {
    line.resize(std::max<std::size_t>(line.size(), static_cast<std::size_t>(column - 1)), ' ');
    line += text;
  }
  return line + "\r\n";
}

std::string T(std::u8string_view text) { return codec::Tis(text); }

std::string PageHead() {
  return Line({{35, T(u8"ข้อมูลสำหรับรายงานค่าจ้างตามแบบ กท.20 ")}}) + "\r\n" +
         Line({{8, "01-10-2011  /  09:00:00"}}) + std::string(110, '-') + "\r\n" +
         Line({{1, T(u8"เดือน")}, {10, T(u8"จำนวน")}, {23, T(u8"ค่าจ้าง")}, {45, T(u8"ค่า")},
               {60, T(u8"รวมค่าจ้าง")}, {77, T(u8"ส่วนที่เกิน")}, {89, T(u8"ค่าจ้างสุทธิ")}}) +
         std::string(110, '-') + "\r\n";
}

const char8_t* kMonths[12] = {u8"ม.ค.", u8"ก.พ.", u8"มี.ค.", u8"เม.ย.", u8"พ.ค.", u8"มิ.ย.",
                              u8"ก.ค.", u8"ส.ค.", u8"ก.ย",  u8"ต.ค",  u8"พ.ย",  u8"ธ.ค"};

// count, wages, other pay, total, excess, net: the fields as they must print.
using MonthFields = std::array<const char*, 6>;

std::string Page(const std::array<MonthFields, 12>& months, const char* grandTotal) {
  std::string page = PageHead();
  for (int m = 0; m < 12; ++m) {
    const auto& f = months[static_cast<std::size_t>(m)];
    page += Line({{1, T(kMonths[m])}, {7, f[0]}, {18, f[1]}, {40, f[2]}, {58, f[3]}, {74, f[4]}, {93, f[5]}});
  }
  page += std::string(110, '-') + "\r\n";
  page += Line({{10, T(u8"ยอดรวมทั้งสิ้น")}, {92, grandTotal}});
  page += std::string(110, '=') + "\r\n";
  page += "\x0c\r\n";
  return page;
}

constexpr const char* kZero = "         0.00";
constexpr MonthFields kZeroMonth = {"    0", kZero, kZero, kZero, kZero, kZero};

TEST_F(Kt20Run, PrintsTheHandWorkedPage) {
  HandWorkedCompany();
  const Outcome out = Run("Y");
  EXPECT_EQ(out.status, 0);
  const MonthFields quiet = {"    1", kZero, kZero, kZero, kZero, kZero};
  const std::array<MonthFields, 12> months = {{
      {"    2", "    37,000.00", "       500.00", "    37,500.00", "     5,500.00", "    32,000.00"},
      {"    2", "    32,000.00", kZero, "    32,000.00", kZero, "    32,000.00"},
      {"    2", " 1,246,567.89", kZero, " 1,246,567.89", " 1,214,567.89", "    32,000.00"},
      {"    2", "%100,012,000.00", kZero, "%100,012,000.00", "99,980,000.00", "    32,000.00"},
      {"    2", "    12,000.00", kZero, "    12,000.00", kZero, "    12,000.00"},
      {"    2", "    12,000.00", kZero, "    12,000.00", kZero, "    12,000.00"},  // same-month rule
      quiet, quiet, quiet, quiet, quiet,
      {"    1", "    25,000.00", "     1,000.00", "    26,000.00", "     1,000.00", "    25,000.00"},
  }};
  const std::string expected = Page(months, "    177,000.00");
  EXPECT_EQ(out.printed, expected) << codec::ToUtf8(out.printed);
  ASSERT_EQ(out.screen.size(), 52u);
  EXPECT_EQ(out.screen[1].substr(0, 12), "..\\Y2553M12\\");
}

TEST_F(Kt20Run, NoEmployeesStillPrintsTheWholePage) {
  OpenPeriod("12-2553");
  Write(kSystemFile, 1, System("12-2553"));
  const Outcome out = Run("y");
  EXPECT_EQ(out.status, 0);
  std::array<MonthFields, 12> months;
  months.fill(kZeroMonth);
  EXPECT_EQ(out.printed, Page(months, "          0.00")) << codec::ToUtf8(out.printed);
}

TEST_F(Kt20Run, TheOperatorAnswersThePrinterPrompt) {
  HandWorkedCompany();
  struct Case {
    std::string keys;
    int status;
    bool prints;
  } cases[] = {
      {"n", 0, false},         {"N", 0, false},        {"<Esc>", 0, false},
      {"<F1>ก<C-Home>xy", 0, true},  // other keys, function keys and Thai letters are ignored
      {"<F1>x", 3, false},     // the script runs out while the prompt waits
  };
  for (const auto& c : cases) {
    const Outcome out = Run(c.keys);
    EXPECT_EQ(out.status, c.status) << c.keys;
    EXPECT_EQ(out.printerUsed, c.prints) << c.keys;
  }
}

TEST_F(Kt20Run, TheTitleScreenShowsThePeriodAndThePrompt) {
  HandWorkedCompany();
  const Outcome out = Run("");
  EXPECT_EQ(out.status, 3);
  ASSERT_EQ(out.screen.size(), 52u);
  EXPECT_EQ(out.screen[1].substr(0, 12), "..\\Y2553M12\\");
  EXPECT_NE(out.screen[3].find("สรุปข้อมูลสำหรับ กท20"), std::string::npos) << out.screen[3];
  EXPECT_NE(out.screen[20].find("เครื่องพิมพ์พร้อมแล้วให้กด <Y/N>"), std::string::npos);
  EXPECT_NE(out.screen[24].find(" F1 = อธิบาย "), std::string::npos);
  EXPECT_NE(out.screen[24].find(" Esc = ออก "), std::string::npos);
  EXPECT_EQ(out.screen[26 + 1].substr(0, 2), "70");   // title bar black on light grey
  EXPECT_EQ(out.screen[26 + 0].substr(0, 2), "6F");   // the white-on-brown border
}

TEST_F(Kt20Run, TheOpenPeriodDecidesDirectoryAndClosingDate) {
  struct Case {
    std::string period;
    std::string zebPeriod;  // the context names this period ("" = no context)
    std::string dataDir;
  } cases[] = {
      {"12-2554", "", "..\\Y2554M12\\"},
      {"02-2555", "", "..\\Y2555M02\\"},
      {"12-2554", "Y2554M12", "..\\Y2554M12\\"},  // the context's period: still derived
      {"02-2555", "Y2554M12", "..\\Y2555M02\\"},
  };
  for (const auto& c : cases) {
    OpenPeriod(c.period);
    std::map<std::string, std::string> env;
    if (!c.zebPeriod.empty()) {
      // A plain-form block naming the period: byte 16 is yy of 25yy, byte 17 the month.
      std::string zeb(50, ' ');
      zeb[15] = static_cast<char>(std::stoi(c.zebPeriod.substr(3, 2)));
      zeb[16] = static_cast<char>(std::stoi(c.zebPeriod.substr(6, 2)));
      env["ZEB"] = zeb;
    }
    const Outcome out = Run("", env);
    EXPECT_EQ(out.status, 3) << c.period;
    ASSERT_EQ(out.screen.size(), 52u) << c.period;
    EXPECT_EQ(out.screen[1].substr(0, c.dataDir.size()), c.dataDir) << c.period;
  }
}

TEST_F(Kt20Run, ClosingDateIsTheLastDayOfTheOpenMonth) {
  // February 2555 is a leap month: an employee who starts on 29-02-2555 counts in February.
  fs::create_directories(root_ / "Y2555M02");
  OpenPeriod("02-2555");
  context_.dataDir = "..\\Y2555M02\\";
  Write(kSystemFile, 1, System("02-2555"));
  Write(kPayGroupFile, 1, Group("01", "*", "*", 0));
  AddEmployee(1, Person("E001", u8"ก", "29-02-2555"), Roll("01", 1), Pay({1000, 0}),
              Slots<YearRecord>({}), Slots<MonthRunsRecord>({}));
  const Outcome out = Run("Y");
  EXPECT_EQ(out.status, 0);
  const std::string february = Line({{1, T(kMonths[1])}, {7, "    1"}, {18, "     1,000.00"}, {40, kZero},
                                     {58, "     1,000.00"}, {74, kZero}, {93, "     1,000.00"}});
  EXPECT_NE(out.printed.find(february), std::string::npos) << codec::ToUtf8(out.printed);
}

class Kt20HandOver : public Kt20Run {
 protected:
  // A set-up program that records what it was given and ends with status 7.
  std::string SetUpProgram() {
    const fs::path script = root_ / "quorin.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$ZEB\" > " << (root_ / "zeb.out").string()
                          << "\nexit 7\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }
  std::string Marker() {
    const std::string bytes = Slurp(root_ / "MASTER" / "P!.DAT");
    return bytes.substr(0, 8);
  }
};

TEST_F(Kt20HandOver, NoOpenPeriodLeavesTheMarkerAndStartsTheSetUpProgram) {
  struct Case {
    std::string period;
    std::string zeb;
    bool rewritten;
  } cases[] = {
      {"       ", "", false},
      {"13-2554", std::string(49, 'x'), false},  // no period of a directory; a short ZEB
      {"", std::string(50, ' '), true},         // no record 1 at all
      {"2554-12", std::string(50, ' '), true},
  };
  for (const auto& c : cases) {
    fs::remove(root_ / "MASTER" / "P!.DAT");
    fs::remove(root_ / "zeb.out");
    if (!c.period.empty()) {
      OpenPeriod(c.period);
    } else {
      fs::remove(root_ / "Y2554M12" / "P!System.SYS");
    }
    std::map<std::string, std::string> env{{"PAYROLL_SETUP", SetUpProgram()}};
    if (!c.zeb.empty()) env["ZEB"] = c.zeb;
    const Outcome out = Run("", env);
    EXPECT_EQ(out.status, 7) << c.period;
    EXPECT_EQ(Marker(), "Tmb_07  ") << c.period;
    const std::string zeb = Slurp(root_ / "zeb.out");
    if (c.rewritten) {
      ASSERT_EQ(zeb.size(), 50u) << c.period;
      EXPECT_NE(zeb, c.zeb);
      ::setenv("ZEB", zeb.c_str(), 1);
      std::string text;
      std::int16_t byte8 = 0, language = 9, displayMode = 9, byte12 = 0;
      std::int32_t program = 0;
      context::ReadContextBlock(text, byte8, program, language, displayMode, byte12);
      ::unsetenv("ZEB");
      EXPECT_EQ(program, 1050501);
      EXPECT_EQ(byte8, 1);
      EXPECT_EQ(byte12, 1);
      EXPECT_EQ(language, 0);
    } else {
      EXPECT_EQ(zeb, c.zeb) << c.period;
    }
    EXPECT_TRUE(out.screen.empty() || out.screen[3].find("กท20") == std::string::npos);
  }
}

TEST_F(Kt20HandOver, GivingUpOnThePeriodFileEndsWithoutHandingOver) {
  OpenPeriod("       ");
  const Outcome out = Run("<Esc>", {{"PAYROLL_SETUP", SetUpProgram()},
                                    {"PAYROLL_FAULTS", "P!System.SYS:70:5:1"}});
  EXPECT_EQ(out.status, 0);
  EXPECT_FALSE(fs::exists(root_ / "MASTER" / "P!.DAT"));
  EXPECT_FALSE(fs::exists(root_ / "zeb.out"));
  EXPECT_EQ(out.errors, "kt20: read ..\\y2554m12\\P!System.SYS failed: injected fault (DOS error 70)\n");
}

TEST_F(Kt20HandOver, ASetUpProgramThatCannotStartIsFileNotFound) {
  OpenPeriod("       ");
  const Outcome out = Run("R", {{"PAYROLL_SETUP", (root_ / "missing").string()}});
  EXPECT_EQ(out.status, 3);  // R retried, failed again, and the prompt waits
  ASSERT_EQ(out.screen.size(), 52u);
  EXPECT_EQ(out.screen[24].substr(0, 16), " File Not Found ");
  const Outcome given = Run("<Esc>", {{"PAYROLL_SETUP", (root_ / "missing").string()}});
  EXPECT_EQ(given.status, 0);
}

class Kt20Trap : public Kt20Run {};

TEST_F(Kt20Trap, OutOfPaperAndRetryPrintsTheFailingPieceAgain) {
  HandWorkedCompany();
  const Outcome clean = Run("Y");
  const Outcome out = Run("YR", {{"PAYROLL_FAULTS", "LPT1:27:1:40"}});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.printed, clean.printed);
  ASSERT_EQ(out.screen.size(), 52u);
  EXPECT_EQ(out.screen[24], clean.screen[24]);  // row 25 put back after the prompt
}

TEST_F(Kt20Trap, FileInUseIsRetriedWithoutAPromptUpToFourTimes) {
  HandWorkedCompany();
  const Outcome clean = Run("Y");
  const Outcome three = Run("Y", {{"PAYROLL_FAULTS", "P!MperY.DAT:70:3:2"}});
  EXPECT_EQ(three.status, 0);
  EXPECT_EQ(three.printed, clean.printed);
  // Five in a row: the fifth prompts, R retries and the run goes on.
  const Outcome five = Run("YR", {{"PAYROLL_FAULTS", "P!MperY.DAT:70:5:2"}});
  EXPECT_EQ(five.status, 0);
  EXPECT_EQ(five.printed, clean.printed);
  // Three, then two more later (a retried operation counts again): the count is carried,
  // so the second of those prompts, where the key script runs out. The file is opened once
  // for the run: its operations are the open, then one read for each employee.
  const Outcome carried = Run("Y", {{"PAYROLL_FAULTS", "P!MperY.DAT:70:3:1,P!MperY.DAT:70:2:5"}});
  EXPECT_EQ(carried.status, 3);
}

TEST_F(Kt20Trap, GivingUpOnAReadInUseSkipsTheRecordWithoutWritingIt) {
  HandWorkedCompany();
  // Employee 2's year record is never written; the read of it is refused and given up.
  fs::resize_file(root_ / "MASTER" / "P!MperY.DAT", 1 * YearRecord::kLength);
  const auto before = fs::file_size(root_ / "MASTER" / "P!MperY.DAT");
  // Operations on P!MperY.DAT: the open for the run and employee 1's read, then employee 2's.
  const Outcome out = Run("Y<Esc>", {{"PAYROLL_FAULTS", "P!MperY.DAT:70:5:2"}});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(fs::file_size(root_ / "MASTER" / "P!MperY.DAT"), before);
  EXPECT_FALSE(out.printed.empty());
  EXPECT_EQ(out.errors, "");  // the run went on after it
}

TEST_F(Kt20Trap, ErrorsWithoutRetryOnlyAcceptEscAndEndTheProgram) {
  HandWorkedCompany();
  const Outcome out = Run("YRr<Esc>", {{"PAYROLL_FAULTS", "P!Pay.DAT:63:1"}});
  EXPECT_EQ(out.status, 0);
  // The page head went out before the walk; nothing after the failure.
  EXPECT_EQ(out.printed, PageHead());
  EXPECT_EQ(out.errors, "kt20: open ..\\MASTER\\P!Pay.DAT failed: injected fault (DOS error 63)\n");
  const Outcome path = Run("Y", {{"PAYROLL_FAULTS", "P!Roll.DAT:76:1"}});
  EXPECT_EQ(path.status, 3);
  ASSERT_EQ(path.screen.size(), 52u);
  EXPECT_EQ(path.screen[24].substr(0, 28), " Some Error Happen !!!   76 ");
}

TEST_F(Kt20Trap, GivingUpOnAMissingDirectoryNamesTheFileOnStandardError) {
  HandWorkedCompany();
  EXPECT_EQ(Run("Y").errors, "");  // a normal end says nothing
  fs::remove_all(root_ / "MASTER");
  const Outcome out = Run("Y<Esc>");
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.errors, "kt20: open ..\\MASTER\\J!Person.DAT failed: No such file or directory (DOS error 76)\n");
}

}  // namespace
}  // namespace report::testing
