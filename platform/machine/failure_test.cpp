// A program that ends right after a failure was given up on says on standard error which
// operation on which file failed and why; one that went on after it, or ended for another
// reason, says nothing.
#include "platform/machine/failure.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/files/files.h"
#include "platform/files/system_calls.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer.h"
#include "platform/screen/screen.h"

namespace fs = std::filesystem;
using platform::TrapAnswer;
using platform::detail::RealSystemCalls;
using platform::detail::SystemCalls;

namespace {

// Runs small programs that meet a failure and checks their exit status and the exact text they
// leave on standard error. Each row of the case table pairs a trap answer and a body with what
// makes it fail, such as replaced system calls or an injected fault. RunAsProgram passes the body
// to RunProgram in a forked child, and the parent reads the child's standard error back from a
// file. The bodies name files under ..\MASTER, which works because the child runs in PROG, beside
// MASTER.
struct Ending {
  int status = -1;
  std::string errors;  // what the program wrote on standard error
};

// Runs `body` as a program (RunProgram, headless, on the virtual clock) in a child process
// working in `directory`, with `calls` in force; its exit status and standard error.
Ending RunAsProgram(const fs::path& directory, const std::string& faults, const std::string& lpt1,
                    const SystemCalls& calls, const std::function<int()>& body) {
  const fs::path errors = directory / "errors.txt";
  // A child, because the run changes the working directory, the environment, standard error and
  // the signal handling, which must not carry over into the next case.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::chdir(directory.c_str());
    ::setenv("PAYROLL_CONSOLE", "headless", 1);
    ::setenv("PAYROLL_CLOCK", "virtual", 1);
    ::setenv("PAYROLL_FAULTS", faults.c_str(), 1);
    ::setenv("PAYROLL_LPT1", lpt1.c_str(), 1);
    ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    platform::detail::SystemCallsScope scope(calls);
    ::_exit(platform::RunProgram(body));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  // A child killed by a signal has no exit status; 255 stands for it, which no case expects, so
  // the comparison fails.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 255, text.str()};
}

SystemCalls WithFullDisk() {
  SystemCalls calls = RealSystemCalls();
  // Opening stays real, so OpenPay succeeds and the write is the first thing to fail: ENOSPC
  // becomes DOS error 61.
  calls.pwrite = [](int, const void*, std::size_t, off_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  return calls;
}

SystemCalls WithLocksHeldElsewhere() {
  SystemCalls calls = RealSystemCalls();
  // EAGAIN is an errno fcntl gives for a lock held elsewhere; the case expects DOS error 70 with
  // the platform's own words.
  calls.lock = [](int, int, struct flock*) {
    errno = EAGAIN;
    return -1;
  };
  return calls;
}

// A shared drive whose server is away: every look at a name and every open fails.
SystemCalls WithTheServerAway() {
  SystemCalls calls = RealSystemCalls();
  calls.stat = [](const char*, struct stat*) {
    errno = ENOTCONN;
    return -1;
  };
  calls.open = [](const char*, int, mode_t) {
    errno = ENOTCONN;
    return -1;
  };
  return calls;
}

// Eight bytes, the record length OpenPay opens with; at namespace scope so that captureless bodies
// can use it.
std::array<std::uint8_t, 8> record{};

void OpenPay() { platform::OpenFile(1, "..\\MASTER\\P!Pay.DAT", 8); }
void WritePay() {
  OpenPay();
  platform::WriteRecord(1, 1, record);
}
// A record number 0, refused without a system call.
void ReadNothing() {
  OpenPay();
  platform::ReadRecord(1, 0, record);
}

// Rows are filled by position, so the order of the fields matters: a row that needs only its own
// printer path must still spell out status, calls and faults before it.
struct Case {
  const char* what;
  std::optional<TrapAnswer> answer;  // none: no trap in force
  std::function<void()> program;      // what the program does; it then returns 0
  std::string line;                   // the line on standard error after the program's name
  int status = 0;
  SystemCalls calls = RealSystemCalls();
  std::string faults = "";
  std::string lpt1 = "LPT1.PRN";
};

class FailureAtTheEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() / ("failure-end-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "MASTER");
    fs::create_directories(dir_ / "PROG");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FailureAtTheEnd, NamesTheOperationThePathAndTheReason) {
  // The injected fault P!Pay.DAT:61:1:1 is name, code 61, one failure, one operation skipped: the
  // open passes and the write after it fails, so the line says write and not open.
  const Case cases[] = {
      {"a missing directory", TrapAnswer::End, [] { platform::OpenFile(1, "..\\NOWHERE\\P!Pay.DAT", 8); },
       "open ..\\NOWHERE\\P!Pay.DAT failed: No such file or directory (DOS error 76)"},
      {"a full disk under a record", TrapAnswer::End, WritePay,
       "write ..\\MASTER\\P!Pay.DAT failed: No space left on device (DOS error 61)", 0, WithFullDisk()},
      {"an injected fault", TrapAnswer::End, WritePay,
       "write ..\\MASTER\\P!Pay.DAT failed: injected fault (DOS error 61)", 0, RealSystemCalls(),
       "P!Pay.DAT:61:1:1"},
      {"a reason of the platform's own", TrapAnswer::End, ReadNothing,
       "read ..\\MASTER\\P!Pay.DAT failed: Bad record number (DOS error 63)"},
      {"a channel without a file", TrapAnswer::End, [] { platform::ReadRecord(9, 1, record); },
       "read failed: Bad file number (DOS error 52)"},
      {"an existing new name", TrapAnswer::End,
       [] {
         // Both files are opened first so that the new name already exists when the rename is
         // tried.
         OpenPay();
         platform::OpenFile(2, "..\\MASTER\\P!Roll.DAT", 8);
         platform::RenameFile("..\\MASTER\\P!Pay.DAT", "..\\MASTER\\P!Roll.DAT");
       },
       "rename ..\\MASTER\\P!Pay.DAT as ..\\MASTER\\P!Roll.DAT failed: File exists (DOS error 58)"},
      {"a file looked for while the server is away", TrapAnswer::End,
       [] { platform::FileExists("..\\MASTER\\P!Pay.DAT"); },
       "look for ..\\MASTER\\P!Pay.DAT failed: Transport endpoint is not connected (DOS error 57)", 0,
       WithTheServerAway()},
      {"a file opened while the server is away", TrapAnswer::End, OpenPay,
       "open ..\\MASTER\\P!Pay.DAT failed: Transport endpoint is not connected (DOS error 57)", 0,
       WithTheServerAway()},
      {"a printer file in a missing directory", TrapAnswer::End, [] { platform::PrintText("x"); },
       "print LPT1 failed: No such file or directory (DOS error 76)", 0, RealSystemCalls(), "",
       "NOWHERE/LPT1.PRN"},
      {"a failure the program raises itself", TrapAnswer::End, [] { platform::RaiseError(5); },
       "failed: Illegal function call (DOS error 5)"},
      {"no trap in force", std::nullopt, WritePay,
       "write ..\\MASTER\\P!Pay.DAT failed: No space left on device (DOS error 61)", 0, WithFullDisk()},
      {"a lock given up on, and the program ends", TrapAnswer::Skip,
       [] {
         // Skip makes LockFile return false with the failure still given up on, so EndProgram(0)
         // straight after it ends on that failure.
         OpenPay();
         if (!platform::LockFile(1)) platform::EndProgram(0);
       },
       "lock ..\\MASTER\\P!Pay.DAT failed: locked by another program or workstation (DOS error 70)", 0,
       WithLocksHeldElsewhere()},
      {"a failure skipped, then an operation that succeeds", TrapAnswer::Skip,
       [] {
         // The skipped read marks its failure as given up on; the good read of record 1 clears the
         // mark, so EndProgram(0) prints nothing.
         ReadNothing();
         platform::ReadRecord(1, 1, record);
         platform::EndProgram(0);
       },
       ""},
      {"a failure skipped, then the program returns", TrapAnswer::Skip,
       ReadNothing, ""},
      {"a failure skipped, then the key script runs out", TrapAnswer::Skip,
       [] {
         ReadNothing();
         // This ends the program with status 3; only an end with status 0 counts as ending on a
         // failure, hence no line.
         platform::WaitKey();
       },
       "", 3},
  };
  for (const Case& c : cases) {
    const Ending ending = RunAsProgram(dir_ / "PROG", c.faults, c.lpt1, c.calls, [&] {
      std::optional<platform::TrapScope> trap;
      if (c.answer) trap.emplace([&](int) { return *c.answer; });
      c.program();
      // Reached only when nothing in the body ended the program; RunProgram prints no failure line
      // after a plain return.
      return 0;
    });
    EXPECT_EQ(ending.status, c.status) << c.what;
    EXPECT_EQ(ending.errors, c.line.empty() ? "" : std::string(program_invocation_short_name) + ": " + c.line + "\n")
        << c.what;
  }
}

}  // namespace
