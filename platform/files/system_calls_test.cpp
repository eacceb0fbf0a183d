// The file paths through a replaced system call table: an interrupted call is made again,
// a call that did part of its work is continued, a lock another file holds is tried until
// the patience runs out, and a call that fails or takes nothing is a DOS error to the trap,
// never a record taken for written.
#include "platform/files/system_calls.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"
#include "platform/printer/printer.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

namespace fs = std::filesystem;
using platform::detail::RealSystemCalls;
using platform::detail::SystemCalls;
using platform::testing::Headless;
using platform::testing::RecordingTrap;

namespace {

// What a replaced call does instead of its work, on one call or on `times` in a row.
enum class Act {
  Interrupt,  // -1 with EINTR
  Part,       // the real call, for at most `value` bytes
  Nothing,    // 0: no bytes taken or given, no reason
  Fail,       // -1 with errno `value`
};
struct Step {
  Act act;
  int value = 0;
  int times = 1;
};

// The steps for the calls of one kind in order; once they have run out the calls are real.
class Script {
 public:
  Script() = default;
  Script(std::initializer_list<Step> steps) : steps_(steps) {}
  std::optional<Step> Next() {
    while (!steps_.empty() && steps_.front().times == 0) steps_.erase(steps_.begin());
    if (steps_.empty()) return std::nullopt;
    --steps_.front().times;
    return steps_.front();
  }

 private:
  std::vector<Step> steps_;
};

struct Scripts {
  Script open = {}, pread = {}, pwrite = {}, write = {}, lock = {}, mmap = {};
};

Scripts& InForce() {
  static Scripts scripts;
  return scripts;
}

// A call that moves bytes: `transfer(count)` is the real call for `count` bytes.
template <typename Transfer>
ssize_t Scripted(Script& script, std::size_t count, Transfer transfer) {
  const auto step = script.Next();
  if (!step) return transfer(count);
  switch (step->act) {
    case Act::Interrupt: errno = EINTR; return -1;
    case Act::Part: return transfer(std::min(count, static_cast<std::size_t>(step->value)));
    case Act::Nothing: return 0;
    case Act::Fail: errno = step->value; return -1;
  }
  return -1;
}

// A call that succeeds or fails as a whole.
template <typename Call>
int ScriptedWhole(Script& script, Call call) {
  const auto step = script.Next();
  if (!step || step->act == Act::Part) return call();
  errno = step->act == Act::Interrupt ? EINTR : step->value;
  return -1;
}

SystemCalls ScriptedCalls() {
  SystemCalls calls = RealSystemCalls();
  calls.open = [](const char* path, int flags, mode_t mode) {
    return ScriptedWhole(InForce().open, [&] { return RealSystemCalls().open(path, flags, mode); });
  };
  calls.pread = [](int fd, void* buffer, std::size_t count, off_t offset) {
    return Scripted(InForce().pread, count, [&](std::size_t n) { return RealSystemCalls().pread(fd, buffer, n, offset); });
  };
  calls.pwrite = [](int fd, const void* buffer, std::size_t count, off_t offset) {
    return Scripted(InForce().pwrite, count, [&](std::size_t n) { return RealSystemCalls().pwrite(fd, buffer, n, offset); });
  };
  calls.write = [](int fd, const void* buffer, std::size_t count) {
    return Scripted(InForce().write, count, [&](std::size_t n) { return RealSystemCalls().write(fd, buffer, n); });
  };
  calls.lock = [](int fd, int command, struct flock* lock) {
    return ScriptedWhole(InForce().lock, [&] { return RealSystemCalls().lock(fd, command, lock); });
  };
  calls.mmap = [](void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
    const auto step = InForce().mmap.Next();
    if (!step) return RealSystemCalls().mmap(address, length, protection, flags, fd, offset);
    errno = step->value;
    return MAP_FAILED;
  };
  return calls;
}

// What a case does, on a file DATA.DAT of records of 8 bytes that holds record 1 and half
// of record 2, open on channel 1 (except for Open).
enum class Operation {
  Open,           // opens it on channel 1
  ReadFirst,      // record 1
  ReadLast,       // record 2, which the end of the file cuts short
  ReadUnderLock,  // the whole-file lock, then record 2 under it
  Write,          // "RECORD-2" as record 2
  Lock,           // the whole-file lock
  Print,          // "HELLO" to LPT1 (a file)
  TextOutput,     // "the workings" to a text output file, committed
};

constexpr const char* kRecords = "record1!rec2";

struct Case {
  const char* what;
  Scripts scripts;
  Operation operation;
  int dosError;         // what the trap was handed; 0 = nothing, the operation succeeded
  std::string outcome;  // the record read, or the file written
  double waited = 0;    // seconds on the virtual clock
};

class SystemCallFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("system-calls-" + std::to_string(::getpid()));
    old_ = fs::current_path();
  }
  void TearDown() override {
    platform::Stop();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Runs the case's operation on a fresh machine with its scripts in force; the outcome
  // and what the trap was handed.
  std::string Run(const Case& c, RecordingTrap& trap, double& waited) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    std::ofstream("DATA.DAT", std::ios::binary) << kRecords;
    platform::Settings settings = Headless();
    settings.lpt1 = (dir_ / "LPT1.PRN").string();
    EXPECT_TRUE(platform::Start(settings));
    if (c.operation != Operation::Open) {
      EXPECT_TRUE(platform::OpenFile(1, "DATA.DAT", 8));
    }
    platform::TrapScope scope(trap.AsTrap());
    InForce() = c.scripts;
    const double start = platform::detail::SteadySeconds();
    std::string outcome;
    {
      platform::detail::SystemCallsScope calls(ScriptedCalls());
      outcome = Perform(c.operation);
    }
    waited = platform::detail::SteadySeconds() - start;
    platform::Stop();
    if (c.operation == Operation::Write) outcome = Slurp("DATA.DAT");
    if (c.operation == Operation::Print) outcome = Slurp("LPT1.PRN");
    if (c.operation == Operation::TextOutput) outcome = Slurp("out.txt");
    return outcome;
  }

  std::string Perform(Operation operation) {
    std::string image(8, 'x');
    auto bytes = [&] { return std::span(reinterpret_cast<std::uint8_t*>(image.data()), image.size()); };
    switch (operation) {
      case Operation::Open: return platform::OpenFile(1, "DATA.DAT", 8) ? "" : "refused";
      case Operation::ReadFirst: return platform::ReadRecord(1, 1, bytes()) ? image : "";
      case Operation::ReadLast: return platform::ReadRecord(1, 2, bytes()) ? image : "";
      case Operation::ReadUnderLock:
        return platform::LockFile(1) && platform::ReadRecord(1, 2, bytes()) ? image : "";
      case Operation::Write: {
        const std::string record = "RECORD-2";
        platform::WriteRecord(1, 2, std::span(reinterpret_cast<const std::uint8_t*>(record.data()), 8));
        return "";
      }
      case Operation::Lock: return platform::LockFile(1) ? "" : "refused";
      case Operation::Print:
        platform::PrintText("HELLO");
        platform::ClosePrinter();
        return "";
      case Operation::TextOutput: {
        platform::TextOutput out("out.txt");
        if (out.Write("the workings")) out.Commit();
        return "";
      }
    }
    return "";
  }

  fs::path dir_, old_;
};

const std::string kRecord2Read("rec2\0\0\0\0", 8);
constexpr int kForever = 1 << 30;
// A file read without a lock of its own is read under a hold from its mapping; with none to
// be had the reads go through pread.
const Script kNoMapping = {{Act::Fail, ENOMEM, kForever}};

TEST_F(SystemCallFailures, AreRetriedContinuedOrReportedAsDosErrors) {
  const Case cases[] = {
      {"an interrupted open is made again", {.open = {{Act::Interrupt}}}, Operation::Open, 0, ""},
      {"a refused open is the DOS number of its reason", {.open = {{Act::Fail, EACCES}}}, Operation::Open,
       75, "refused"},
      {"an interrupted read is made again", {.pread = {{Act::Interrupt}}, .mmap = kNoMapping}, Operation::ReadFirst, 0, "record1!"},
      {"a short read is continued", {.pread = {{Act::Part, 3}, {Act::Part, 1}, {Act::Interrupt}}, .mmap = kNoMapping},
       Operation::ReadFirst, 0, "record1!"},
      {"a read cut short by the end of the file is zero-filled", {.pread = {{Act::Part, 2}}, .mmap = kNoMapping},
       Operation::ReadLast, 0, kRecord2Read},
      {"a failing read is a device I/O error", {.pread = {{Act::Part, 3}, {Act::Fail, EIO}}, .mmap = kNoMapping},
       Operation::ReadFirst, 57, ""},
      {"a mapping that cannot be made is read with pread", {.mmap = {{Act::Fail, ENOMEM, kForever}}},
       Operation::ReadUnderLock, 0, kRecord2Read},
      {"an interrupted write is made again", {.pwrite = {{Act::Interrupt}}}, Operation::Write, 0,
       "record1!RECORD-2"},
      {"a partial write is completed", {.pwrite = {{Act::Part, 3}, {Act::Interrupt}, {Act::Part, 1}}},
       Operation::Write, 0, "record1!RECORD-2"},
      {"a write that takes nothing is a device I/O error", {.pwrite = {{Act::Nothing}}}, Operation::Write,
       57, "record1!rec2"},
      {"a full disk part way through the record is reported", {.pwrite = {{Act::Part, 3}, {Act::Fail, ENOSPC}}},
       Operation::Write, 61, "record1!REC2"},
      {"an interrupted lock is tried again", {.lock = {{Act::Interrupt}}}, Operation::Lock, 0, ""},
      {"a lock held elsewhere for a moment is had once it is free", {.lock = {{Act::Fail, EAGAIN, 3}}},
       Operation::Lock, 0, "", 700e-6},
      {"a record's region held elsewhere for a moment is read once it is free",
       {.lock = {{Act::Fail, EACCES, 2}}}, Operation::ReadFirst, 0, "record1!", 300e-6},
      {"a lock held elsewhere is refused once the patience runs out", {.lock = {{Act::Fail, EAGAIN, kForever}}},
       Operation::Lock, 70, "refused", 1.0},
      {"a lock the system cannot keep is refused at once", {.lock = {{Act::Fail, ENOLCK}}}, Operation::Lock,
       70, "refused"},
      {"printed bytes taken in parts all reach the printer",
       {.write = {{Act::Part, 2}, {Act::Interrupt}, {Act::Part, 1}}}, Operation::Print, 0, "HELLO"},
      {"a printer file that takes nothing is a device I/O error", {.write = {{Act::Nothing}}},
       Operation::Print, 57, ""},
      {"a piece a full disk cut short is taken back, not printed in part",
       {.write = {{Act::Part, 2}, {Act::Fail, ENOSPC}}}, Operation::Print, 61, ""},
      {"text taken in parts is all written", {.write = {{Act::Part, 4}, {Act::Interrupt}}},
       Operation::TextOutput, 0, "the workings"},
      {"a full disk under a text output leaves no file", {.write = {{Act::Part, 4}, {Act::Fail, ENOSPC}}},
       Operation::TextOutput, 61, ""},
  };
  for (const Case& c : cases) {
    RecordingTrap trap;
    double waited = 0;
    const std::string outcome = Run(c, trap, waited);
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_EQ(trap.codes, c.dosError ? std::vector<int>{c.dosError} : std::vector<int>{}) << c.what;
    // The pauses between lock attempts double from 100 us up to 2 ms.
    EXPECT_NEAR(waited, c.waited, 2.5e-3) << c.what;
  }
}

}  // namespace
