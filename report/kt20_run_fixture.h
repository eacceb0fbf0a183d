// Test support: kt20 run as a program, headless, in the working directory of a small
// company written by the test, with what it printed, the screen it left and what it said
// on standard error.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/files/files.h"
#include "report/test_fixture.h"

namespace report::testing {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string printed;  // the bytes sent to LPT1; empty when nothing was printed
  bool printerUsed = false;
  std::vector<std::string> screen;  // the 52 lines of the screen dump
  std::string errors;               // what it wrote on standard error
};

inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Kt20Run : public PayrollFixture {
 protected:
  void SetUp() override {
    PayrollFixture::SetUp();
    fs::create_directories(root_ / "Y2554M12");
    programDir_ = root_ / "PROG";
  }

  // Names the open period in the system file where the program looks for it.
  void OpenPeriod(std::string_view period) {
    const std::string data = context_.dataDir;
    context_.dataDir = "..\\Y2554M12\\";
    Write(kSystemFile, 1, System(period));
    context_.dataDir = data;
  }

  Outcome Run(const std::string& keys, std::map<std::string, std::string> env = {}) {
    platform::CloseAllFiles();
    const fs::path printer = root_ / "printed.prn";
    const fs::path dump = root_ / "screen.txt";
    const fs::path errors = root_ / "errors.txt";
    fs::remove(printer);
    fs::remove(dump);
    env.emplace("PAYROLL_CONSOLE", "headless");
    env.emplace("PAYROLL_CLOCK", "virtual");
    env.emplace("PAYROLL_KEYS", keys);
    env.emplace("PAYROLL_LPT1", printer.string());
    env.emplace("PAYROLL_SCREEN_DUMP", dump.string());
    env.emplace("PAYROLL_NOW", "2011-01-10 09:00:00");
    const std::string program = std::string(std::getenv("PAYROLL_BIN")) + "/kt20";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::chdir(programDir_.c_str());
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
      ::execl(program.c_str(), "kt20", static_cast<char*>(nullptr));
      ::_exit(126);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome out;
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    out.printerUsed = fs::exists(printer);
    out.printed = Slurp(printer);
    out.errors = Slurp(errors);
    std::istringstream lines(Slurp(dump));
    for (std::string line; std::getline(lines, line);) out.screen.push_back(line);
    return out;
  }

  // The small company worked out by hand below: period 12-2553, group 01 paid with one
  // recorded run.
  void HandWorkedCompany() {
    OpenPeriod("12-2553");
    Write(kSystemFile, 1, System("12-2553"));
    Write(kPayGroupFile, 1, Group("01", "*", "*", 1));
    YearRecord year1 = Slots<YearRecord>({{25000, 500}, {20000, 0}, {1234567.891, 0}, {100000000, 0}});
    AddEmployee(1, Person("E001", u8"สมชาย ใจดี", "01-01-2550"), Roll("01", 2),
                Pay({15000, 1000}, 3000, 2000), year1,
                Slots<MonthRunsRecord>({{10000, 0}, {7777, 0}}));
    AddEmployee(3, Person("E003", u8"ลบแล้ว", "01-01-2550", "", "D"), Roll("01", 2), Pay({5000, 0}),
                Slots<YearRecord>({{99999, 0}}), Slots<MonthRunsRecord>({}));
    YearRecord year2 = Slots<YearRecord>(
        {{12000, 0}, {12000, 0}, {12000, 0}, {12000, 0}, {12000, 0}, {12000, 0}});
    AddEmployee(2, Person("E002", u8"สมหญิง รักงาน", "01-01-2553", "15-06-2553"), Roll("01", 2),
                Pay({}), year2, Slots<MonthRunsRecord>({}));
    AddEmployee(4, Person("E004", u8"ออกไปแล้ว", "01-01-2549", "15-06-2552"), Roll("01", 2),
                Pay({8000, 0}), Slots<YearRecord>({{8000, 0}}), Slots<MonthRunsRecord>({}));
  }

  fs::path programDir_;  // where kt20 runs
};

}  // namespace report::testing
