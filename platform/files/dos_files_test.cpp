#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <algorithm>

#include "codec/codec.h"
#include "platform/files/files.h"
#include "platform/files/internal.h"
#include "platform/files/system_calls.h"
#include "platform/machine/machine.h"
#include "platform/screen/test_support.h"

namespace fs = std::filesystem;
using platform::testing::Headless;
using platform::testing::RecordingTrap;

namespace {

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dosfiles-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "MASTER");
    fs::create_directories(dir_ / "PROG");
    old_ = fs::current_path();
    fs::current_path(dir_ / "PROG");
    ASSERT_TRUE(platform::Start(Headless()));
  }
  void TearDown() override {
    platform::Stop();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
};

TEST_F(DosFiles, PathsMatchExactlyFirstThenWithoutRegardToCase) {
  fs::create_directories(dir_ / "Y2554M12");
  std::ofstream(dir_ / "MASTER" / "P!Pay.DAT") << "x";
  std::ofstream(dir_ / "MASTER" / "p!pay.dat") << "y";
  std::ofstream(dir_ / "MASTER" / "J!Person.DAT") << "z";
  struct Case {
    const char* dos;
    const char* expected;  // relative to the working directory; "" = no such directory
  } cases[] = {
      {"..\\MASTER\\P!Pay.DAT", "../MASTER/P!Pay.DAT"},
      {"..\\MASTER\\p!pay.dat", "../MASTER/p!pay.dat"},
      {"..\\master\\J!PERSON.dat", "../MASTER/J!Person.DAT"},
      {"..\\y2554m12\\P!System.SYS", "../Y2554M12/P!System.SYS"},  // new file: name as written
      {"..\\Y2554M12\\", "../Y2554M12"},
      {"..\\NOWHERE\\P!System.SYS", ""},
  };
  for (const auto& c : cases) {
    const auto resolved = platform::ResolvePath(c.dos);
    if (*c.expected == 0) {
      EXPECT_FALSE(resolved) << c.dos;
    } else {
      ASSERT_TRUE(resolved) << c.dos;
      EXPECT_EQ(*resolved, c.expected) << c.dos;
    }
  }
}

TEST_F(DosFiles, FilesOpenAndDeleteUnderTheNamesTheyAlreadyHave) {
  std::ofstream(dir_ / "MASTER" / "P!Pay.DAT") << "exac";
  std::ofstream(dir_ / "MASTER" / "p!pay.dat") << "lowr";
  std::ofstream(dir_ / "MASTER" / "J!Person.DAT") << "pers";
  struct Case {
    const char* dos;
    const char* content;  // the first record as read; "" = a new, empty file
    const char* stored;   // the file's name in MASTER afterwards
  } cases[] = {
      {"..\\MASTER\\P!Pay.DAT", "exac", "P!Pay.DAT"},
      {"..\\MASTER\\p!pay.dat", "lowr", "p!pay.dat"},
      {"..\\master\\J!PERSON.dat", "pers", "J!Person.DAT"},
      {"..\\Master\\P!Roll.dat", "", "P!Roll.dat"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::OpenFile(1, c.dos, 4)) << c.dos;
    std::array<std::uint8_t, 4> record{};
    ASSERT_TRUE(platform::ReadRecord(1, 1, record)) << c.dos;
    const std::string expected = *c.content ? c.content : std::string(4, '\0');
    EXPECT_EQ(std::string(record.begin(), record.end()), expected) << c.dos;
    platform::CloseFile(1);
    EXPECT_TRUE(fs::exists(dir_ / "MASTER" / c.stored)) << c.dos;
  }
  EXPECT_FALSE(fs::exists(dir_ / "master"));
  ASSERT_TRUE(platform::DeleteFile("..\\master\\p!ROLL.DAT"));
  EXPECT_FALSE(fs::exists(dir_ / "MASTER" / "P!Roll.dat"));
  ASSERT_TRUE(platform::DeleteFile("..\\MASTER\\p!pay.dat"));
  EXPECT_TRUE(fs::exists(dir_ / "MASTER" / "P!Pay.DAT"));
}

TEST_F(DosFiles, DirectoriesAreMadeUnderTheNamesTheyAlreadyHave) {
  ASSERT_TRUE(platform::MakeDirectory("..\\master\\Y2554M12\\"));
  EXPECT_TRUE(fs::is_directory(dir_ / "MASTER" / "Y2554M12"));
  EXPECT_FALSE(fs::exists(dir_ / "master"));
  EXPECT_TRUE(platform::MakeDirectory("..\\MASTER\\y2554m12"));  // already there
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\Y2554M12\\A.DAT", 4));
  std::ofstream(dir_ / "MASTER" / "FILE") << "x";
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  EXPECT_FALSE(platform::MakeDirectory("..\\MASTER\\FILE\\SUB"));
  EXPECT_EQ(trap.codes.size(), 1u);
}

TEST_F(DosFiles, RecordsReadAndWriteByNumberAndBeyondTheEndAreZero) {
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\T.DAT", 4));
  const std::array<std::uint8_t, 4> rec{'a', 'b', 'c', 'd'};
  ASSERT_TRUE(platform::WriteRecord(1, 3, rec));
  EXPECT_EQ(platform::FileLength(1), 12);
  std::array<std::uint8_t, 4> back{9, 9, 9, 9};
  ASSERT_TRUE(platform::ReadRecord(1, 3, back));
  EXPECT_EQ(back, rec);
  ASSERT_TRUE(platform::ReadRecord(1, 1, back));  // the gap before record 3
  EXPECT_EQ(back, (std::array<std::uint8_t, 4>{}));
  back.fill(9);
  ASSERT_TRUE(platform::ReadRecord(1, 7, back));
  EXPECT_EQ(back, (std::array<std::uint8_t, 4>{}));
  platform::CloseFile(1);
  EXPECT_EQ(fs::file_size(dir_ / "MASTER" / "T.DAT"), 12u);
}

TEST_F(DosFiles, FailuresCarryTheirDosNumbers) {
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  std::array<std::uint8_t, 4> rec{};
  EXPECT_FALSE(platform::OpenFile(1, "..\\MISSING\\A.DAT", 4));
  EXPECT_FALSE(platform::ReadRecord(2, 1, rec));
  ASSERT_TRUE(platform::OpenFile(2, "..\\MASTER\\A.DAT", 4));
  EXPECT_FALSE(platform::ReadRecord(2, 0, rec));
  EXPECT_FALSE(platform::OpenFile(2, "..\\MASTER\\B.DAT", 4));
  EXPECT_FALSE(platform::DeleteFile("..\\MASTER\\NONE.DAT"));
  using namespace std::string_literals;
  EXPECT_FALSE(platform::OpenFile(3, "..\\MASTER\\P!Month.\0\0"s, 4));
  EXPECT_EQ(trap.codes, (std::vector<int>{76, 52, 63, 55, 53, 64}));
  EXPECT_FALSE(fs::exists(dir_ / "MASTER" / "P!Month."));
}

TEST_F(DosFiles, ANameWithAZeroByteDeletesAndMakesNothing) {
  using namespace std::string_literals;
  std::ofstream(dir_ / "MASTER" / "A.DAT") << "x";
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  EXPECT_FALSE(platform::DeleteFile("..\\MASTER\\A.DAT\0\0"s));
  EXPECT_FALSE(platform::DeleteFile("..\\MASTER\\\0\0\0"s));
  EXPECT_FALSE(platform::MakeDirectory("..\\NEW\0X"s));
  EXPECT_EQ(trap.codes, (std::vector<int>{64, 64, 64}));
  EXPECT_TRUE(fs::exists(dir_ / "MASTER" / "A.DAT"));
  EXPECT_FALSE(fs::exists(dir_ / "NEW"));
}

TEST_F(DosFiles, LookingForAFileFindsItWithoutRegardToCaseAndCreatesNothing) {
  using namespace std::string_literals;
  std::ofstream(dir_ / "MASTER" / "ListData.THp") << "x";
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  struct Case {
    std::string dos;
    bool exists;
  } cases[] = {
      {"..\\MASTER\\ListData.THp", true}, {"..\\master\\LISTDATA.thp", true},
      {"..\\MASTER\\ListData.EHp", false}, {"..\\NOWHERE\\ListData.THp", false},
      {"..\\MASTER", false},                {"..\\MASTER\\ListData.THp\0"s, false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FileExists(c.dos), c.exists) << c.dos;
  EXPECT_FALSE(fs::exists(dir_ / "MASTER" / "ListData.EHp"));
  EXPECT_FALSE(fs::exists(dir_ / "NOWHERE"));
  EXPECT_TRUE(trap.codes.empty());
}

TEST_F(DosFiles, InjectedFaultsSkipThenFailThenPass) {
  platform::Settings s = Headless();
  s.faults = "a.dat:61:2:1,LPT1:27:1";
  ASSERT_TRUE(platform::Start(s));
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\A.DAT", 4));  // the skipped operation
  std::array<std::uint8_t, 4> rec{1, 2, 3, 4};
  EXPECT_FALSE(platform::WriteRecord(1, 1, rec));
  EXPECT_FALSE(platform::ReadRecord(1, 1, rec));
  EXPECT_TRUE(platform::WriteRecord(1, 1, rec));
  EXPECT_EQ(platform::FileLength(1), 4);  // nothing was written by the failing write
  EXPECT_EQ(trap.codes, (std::vector<int>{61, 61}));
}

// The setting is UTF-8; the program names its files in TIS-620.
TEST_F(DosFiles, AThaiFaultNameMatchesTheProgramsTis620Name) {
  platform::Settings s = Headless();
  s.faults = reinterpret_cast<const char*>(u8"ข้อมูล.DAT:61:1");
  ASSERT_TRUE(platform::Start(s));
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  EXPECT_FALSE(platform::OpenFile(1, "..\\MASTER\\" + codec::Tis(u8"ข้อมูล") + ".DAT", 4));
  EXPECT_TRUE(platform::OpenFile(1, "..\\MASTER\\" + codec::Tis(u8"ข้อมูล") + ".DAT", 4));
  EXPECT_EQ(trap.codes, std::vector<int>{61});
}

TEST_F(DosFiles, HugeFaultCountsAreCountedWithoutOverflow) {
  platform::Settings s = Headless();
  s.faults = "A.DAT:61:9223372036854775807:1";
  ASSERT_TRUE(platform::Start(s));
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  EXPECT_TRUE(platform::OpenFile(1, "..\\MASTER\\A.DAT", 4));  // the skipped one
  std::array<std::uint8_t, 4> rec{};
  EXPECT_FALSE(platform::ReadRecord(1, 1, rec));
  EXPECT_EQ(trap.codes, std::vector<int>{61});
}

TEST_F(DosFiles, RetryRunsTheOperationAgain) {
  platform::Settings s = Headless();
  s.faults = "A.DAT:70:3";
  ASSERT_TRUE(platform::Start(s));
  RecordingTrap trap;
  trap.answer = platform::TrapAnswer::Retry;
  platform::TrapScope scope(trap.AsTrap());
  EXPECT_TRUE(platform::OpenFile(1, "..\\MASTER\\A.DAT", 4));
  EXPECT_EQ(trap.codes, (std::vector<int>{70, 70, 70}));
}

// Runs `body` in a child process on its own machine and returns its exit status.
template <typename Body>
int InChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    platform::Start(Headless());
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST_F(DosFiles, AFileLockedByAnotherWorkstationRefusesLockReadAndWrite) {
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\S.INX", 8));
  const std::array<std::uint8_t, 8> rec{'h', 'e', 'a', 'd', 'e', 'r', '!', '!'};
  ASSERT_TRUE(platform::WriteRecord(1, 1, rec));
  ASSERT_TRUE(platform::LockFile(1));
  ASSERT_TRUE(platform::WriteRecord(1, 2, rec));  // the holder itself reads and writes freely

  // Each refused operation sets one bit of the exit status.
  auto otherWorkstation = [] {
    RecordingTrap trap;
    platform::TrapScope scope(trap.AsTrap());
    if (!platform::OpenFile(1, "..\\MASTER\\S.INX", 8)) return 100;
    std::array<std::uint8_t, 8> buf{};
    int refused = 0;
    if (!platform::LockFile(1)) refused |= 1;
    if (!platform::ReadRecord(1, 1, buf)) refused |= 2;
    if (!platform::WriteRecord(1, 3, buf)) refused |= 4;
    for (const int code : trap.codes) {
      if (code != 70) return 101;
    }
    if (refused == 0 && buf[0] != 'h') return 102;
    if (refused == 0 && !platform::UnlockFile(1)) return 103;
    return refused;
  };
  EXPECT_EQ(InChild(otherWorkstation), 7);
  ASSERT_TRUE(platform::UnlockFile(1));
  EXPECT_EQ(InChild(otherWorkstation), 0);
  EXPECT_EQ(platform::FileLength(1), 24);
}

TEST_F(DosFiles, ALockHeldElsewhereIsTriedForASecondOnTheClockBeforeItIsRefused) {
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\S.INX", 8));
  ASSERT_TRUE(platform::LockFile(1));
  auto otherWorkstation = [] {
    RecordingTrap trap;
    platform::TrapScope scope(trap.AsTrap());
    if (!platform::OpenFile(1, "..\\MASTER\\S.INX", 8)) return 100;
    std::array<std::uint8_t, 8> buf{};
    int tooShortOrLong = 0;
    const std::function<bool()> refused[] = {[] { return platform::LockFile(1); },
                                             [&] { return platform::ReadRecord(1, 1, buf); }};
    for (std::size_t i = 0; i < std::size(refused); ++i) {
      const double start = platform::Timer();
      if (refused[i]()) return 101;
      const double waited = platform::Timer() - start;
      if (waited < 1.0 || waited > 1.01) tooShortOrLong |= 1 << i;
    }
    return trap.codes == std::vector<int>{70, 70} ? tooShortOrLong : 102;
  };
  EXPECT_EQ(InChild(otherWorkstation), 0);
}

TEST_F(DosFiles, ClosingOneChannelKeepsTheLocksOfAnother) {
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\S.INX", 8));
  ASSERT_TRUE(platform::OpenFile(2, "..\\MASTER\\S.INX", 8));
  ASSERT_TRUE(platform::LockFile(1));
  platform::CloseFile(2);
  auto tryLock = [] {
    RecordingTrap trap;
    platform::TrapScope scope(trap.AsTrap());
    platform::OpenFile(1, "..\\MASTER\\S.INX", 8);
    return platform::LockFile(1) ? 0 : 1;
  };
  EXPECT_EQ(InChild(tryLock), 1);
}

TEST_F(DosFiles, ASharedLockLetsOthersReadButNotWriteOrLock) {
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\S.INX", 8));
  const std::array<std::uint8_t, 8> rec{'h', 'e', 'a', 'd', 'e', 'r', '!', '!'};
  ASSERT_TRUE(platform::WriteRecord(1, 1, rec));
  ASSERT_TRUE(platform::LockFileShared(1));
  std::array<std::uint8_t, 8> buf{};
  ASSERT_TRUE(platform::ReadRecord(1, 1, buf));
  {
    RecordingTrap trap;
    platform::TrapScope scope(trap.AsTrap());
    EXPECT_FALSE(platform::WriteRecord(1, 2, rec));  // the holder only reads
    EXPECT_EQ(trap.codes, std::vector<int>{5});
  }

  // Each refused operation sets one bit of the exit status.
  auto otherWorkstation = [] {
    RecordingTrap trap;
    platform::TrapScope scope(trap.AsTrap());
    if (!platform::OpenFile(1, "..\\MASTER\\S.INX", 8)) return 100;
    std::array<std::uint8_t, 8> got{};
    int refused = 0;
    if (!platform::ReadRecord(1, 1, got)) refused |= 1;
    if (!platform::WriteRecord(1, 3, got)) refused |= 2;
    if (!platform::LockFile(1)) refused |= 4;
    if (!platform::LockFileShared(1)) refused |= 8;
    if (!platform::UnlockFile(1)) return 103;
    for (const int code : trap.codes) {
      if (code != 70) return 101;
    }
    if ((refused & 1) == 0 && got[0] != 'h') return 102;
    return refused;
  };
  EXPECT_EQ(InChild(otherWorkstation), 2 | 4);
  ASSERT_TRUE(platform::UnlockFile(1));
  EXPECT_EQ(InChild(otherWorkstation), 0);
}

// Also where the client refuses to rename without replacing (FUSE clients such as
// GlusterFS's answer the flag with EINVAL).
class Renaming : public DosFiles, public ::testing::WithParamInterface<bool> {};

TEST_P(Renaming, NeverReplacesAFile) {
  platform::detail::SystemCalls calls = platform::detail::RealSystemCalls();
  if (GetParam()) {
    calls.rename = [](const char* from, const char* to, unsigned flags) {
      if (flags != 0) {
        errno = EINVAL;
        return -1;
      }
      return platform::detail::RealSystemCalls().rename(from, to, 0);
    };
  }
  const platform::detail::SystemCallsScope calling(calls);
  std::ofstream(dir_ / "MASTER" / "T.INX") << "old";
  std::ofstream(dir_ / "MASTER" / "T.NEW") << "new";
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  EXPECT_FALSE(platform::RenameFile("..\\MASTER\\T.NEW", "..\\MASTER\\T.INX"));
  EXPECT_FALSE(platform::RenameFile("..\\MASTER\\NONE", "..\\MASTER\\OTHER"));
  EXPECT_TRUE(platform::RenameFile("..\\master\\t.inx", "..\\MASTER\\T.BAK"));
  EXPECT_EQ(trap.codes, (std::vector<int>{58, 53}));
  std::string text;
  std::ifstream(dir_ / "MASTER" / "T.BAK") >> text;
  EXPECT_EQ(text, "old");
  std::ifstream(dir_ / "MASTER" / "T.NEW") >> text;
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(fs::exists(dir_ / "MASTER" / "T.INX"));
  EXPECT_EQ(fs::hard_link_count(dir_ / "MASTER" / "T.BAK"), 1u);
}

INSTANTIATE_TEST_SUITE_P(DosFiles, Renaming, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WithoutTheNoReplaceFlag" : "OnALocalDisk"; });

// Under a whole-file lock records come from a mapping of the file: it must show every write,
// the channel's own beyond the old end and another channel's made before the lock.
// The same rules on a local disk (reads from a mapping) and on a client that caches (reads
// from the server in blocks held while the lock lasts).
class LockedReads : public DosFiles, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DosFiles::SetUp();
    if (GetParam()) platform::detail::SetFileSystemKindForTests(platform::detail::FileSystemKind{"fuse", true, false});
  }
  void TearDown() override {
    platform::detail::SetFileSystemKindForTests(std::nullopt);
    DosFiles::TearDown();
  }
};

INSTANTIATE_TEST_SUITE_P(LocalAndNetworked, LockedReads, ::testing::Bool());

TEST_P(LockedReads, ReadsUnderAWholeFileLockSeeEveryWrite) {
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\S.INX", 4));
  ASSERT_TRUE(platform::OpenFile(2, "..\\MASTER\\S.INX", 4));
  const std::array<std::uint8_t, 4> a{'a', 'a', 'a', 'a'}, b{'b', 'b', 'b', 'b'};
  std::array<std::uint8_t, 4> got{};
  ASSERT_TRUE(platform::WriteRecord(2, 1, a));
  for (const bool shared : {false, true}) {
    ASSERT_TRUE(shared ? platform::LockFileShared(1) : platform::LockFile(1)) << shared;
    ASSERT_TRUE(platform::ReadRecord(1, 1, got));
    EXPECT_EQ(got, a) << shared;
    ASSERT_TRUE(platform::ReadRecord(1, 3, got));
    EXPECT_EQ(got, (shared ? b : std::array<std::uint8_t, 4>{})) << shared;  // beyond the end at first
    if (!shared) {
      ASSERT_TRUE(platform::WriteRecord(1, 3, b));
      ASSERT_TRUE(platform::ReadRecord(1, 3, got));
      EXPECT_EQ(got, b);
      ASSERT_TRUE(platform::WriteRecord(1, 1, b));
      ASSERT_TRUE(platform::ReadRecord(1, 1, got));
      EXPECT_EQ(got, b);
    }
    ASSERT_TRUE(platform::UnlockFile(1));
    ASSERT_TRUE(platform::WriteRecord(2, 1, a));
    ASSERT_TRUE(platform::WriteRecord(2, 5, a));
  }
  ASSERT_TRUE(platform::LockFile(1));
  ASSERT_TRUE(platform::ReadRecord(1, 5, got));
  EXPECT_EQ(got, a);
}

// What another workstation wrote before the lock was taken is read; the blocks held under
// one lock are read afresh under the next. (A write that takes no lock is how the test
// shows which bytes a read came from; the suite's own writes always lock.)
TEST_P(LockedReads, EachLockReadsWhatTheFileHoldsWhenItIsTaken) {
  constexpr int kLength = 1000;  // records 17 and 18 lie in different blocks of the client's
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\T.DAT", kLength));
  std::vector<std::uint8_t> record(kLength, 'a'), got(kLength);
  for (int n = 1; n <= 20; ++n) ASSERT_TRUE(platform::WriteRecord(1, n, record));
  const int outside = ::open((dir_ / "MASTER" / "T.DAT").c_str(), O_RDWR);
  ASSERT_GE(outside, 0);
  const auto overwrite = [&](int n, char c) {
    const std::vector<std::uint8_t> bytes(kLength, static_cast<std::uint8_t>(c));
    ASSERT_EQ(::pwrite(outside, bytes.data(), bytes.size(), static_cast<off_t>(n - 1) * kLength), kLength);
  };
  overwrite(2, 'b');
  ASSERT_TRUE(platform::LockFileShared(1));
  ASSERT_TRUE(platform::ReadRecord(1, 2, got));
  EXPECT_EQ(got[0], 'b');
  overwrite(3, 'c');  // under the lock, beside what was read
  ASSERT_TRUE(platform::ReadRecord(1, 3, got));
  EXPECT_EQ(got[0], GetParam() ? 'a' : 'c');  // held with record 2, or mapped
  ASSERT_TRUE(platform::UnlockFile(1));
  ASSERT_TRUE(platform::LockFile(1));
  ASSERT_TRUE(platform::ReadRecord(1, 3, got));
  EXPECT_EQ(got[0], 'c');
  ASSERT_TRUE(platform::ReadRecord(1, 17, got));  // a record across two blocks
  EXPECT_EQ(got, record);
  std::fill(record.begin(), record.end(), 'd');
  ASSERT_TRUE(platform::WriteRecord(1, 17, record));
  ASSERT_TRUE(platform::WriteRecord(1, 25, record));  // the file grows, with a gap
  ASSERT_TRUE(platform::ReadRecord(1, 17, got));
  EXPECT_EQ(got, record);
  ASSERT_TRUE(platform::ReadRecord(1, 25, got));
  EXPECT_EQ(got, record);
  ASSERT_TRUE(platform::ReadRecord(1, 22, got));
  EXPECT_EQ(got, std::vector<std::uint8_t>(kLength, 0));
  ASSERT_TRUE(platform::UnlockFile(1));
  ::close(outside);
}

}  // namespace

namespace {

// Read holds, on a file taken for one on a client that caches.
class ReadHolds : public DosFiles {
 protected:
  void SetUp() override {
    DosFiles::SetUp();
    platform::Settings real = Headless();
    real.clock = platform::ClockKind::Real;  // holds are taken on the real clock only
    ASSERT_TRUE(platform::Start(real));
    platform::detail::SetFileSystemKindForTests(platform::detail::FileSystemKind{"fuse", true, false});
    ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\H.DAT", 4));
    ASSERT_TRUE(platform::WriteRecord(1, 1, std::array<std::uint8_t, 4>{'a', 'a', 'a', 'a'}));
    platform::CloseFile(1);
    ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\H.DAT", 4));
  }
  void TearDown() override {
    platform::detail::SetFileSystemKindForTests(std::nullopt);
    DosFiles::TearDown();
  }
  std::string Path() const { return (dir_ / "MASTER" / "H.DAT").string(); }

  // Another program on the same file, in a child process: `body` works on a descriptor of
  // its own and answers one character, which Report gives once the program has ended.
  void StartOtherProgram(char (*body)(int fd)) {
    ASSERT_EQ(::pipe(report_), 0);
    child_ = ::fork();
    if (child_ == 0) {
      const char result = body(::open(Path().c_str(), O_RDWR));
      [[maybe_unused]] const auto n = ::write(report_[1], &result, 1);
      ::_exit(0);
    }
  }
  char Report() {
    char result = '?';
    EXPECT_EQ(::read(report_[0], &result, 1), 1);
    ::waitpid(child_, nullptr, 0);
    ::close(report_[0]);
    ::close(report_[1]);
    return result;
  }
  // A write lock from the file's start over `length` bytes (0: to its end and beyond).
  static struct flock WriteLock(off_t length = 0) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = length;
    return lock;
  }
  // The other program's part where a hold is kept: for 0.3 s it tries the whole-file lock
  // without knocking, which must fail all along; then it knocks and tries every `pause`
  // microseconds, which must succeed within 0.5 s, and writes "zzzz" as record 1. Answers
  // 'y', or n: the lock was had without a knock, k: no knock, s: it waited too long, w: no write.
  static char KnockAfterAWhile(int fd, useconds_t pause) {
    struct flock lock = WriteLock(off_t{1} << 62);
    char result = 'y';
    for (int i = 0; i < 300; ++i) {
      if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) result = 'n';
      ::usleep(1000);
    }
    struct flock knock {};
    knock.l_type = F_RDLCK;
    knock.l_whence = SEEK_SET;
    knock.l_start = off_t{1} << 62;
    knock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &knock) != 0) result = 'k';
    const auto start = std::chrono::steady_clock::now();
    while (result == 'y' && ::fcntl(fd, F_OFD_SETLK, &lock) != 0) ::usleep(pause);
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500)) result = 's';
    if (result == 'y' && ::pwrite(fd, "zzzz", 4, 0) != 4) result = 'w';
    return result;
  }

 private:
  int report_[2] = {-1, -1};
  pid_t child_ = -1;
};

// Another workstation's write waits for the hold only while it lasts, also when the
// program holding it does nothing meanwhile; a channel of this program writes at once.
TEST_F(ReadHolds, AHoldEndsByItselfAndGivesWayToThisProgramsOwnWrites) {
  std::array<std::uint8_t, 4> got{};
  ASSERT_TRUE(platform::ReadRecord(1, 1, got));  // takes the hold
  ASSERT_NO_FATAL_FAILURE(StartOtherProgram([](int fd) {
    struct flock lock = WriteLock();
    for (int i = 0; i < 2000; ++i) {  // up to about 2 s
      if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 'y';
      ::usleep(1000);
    }
    return 'n';
  }));
  ::usleep(500 * 1000);  // the program does nothing for half a second
  EXPECT_EQ(Report(), 'y');  // the other program reported before this

  ASSERT_TRUE(platform::ReadRecord(1, 1, got));
  ASSERT_TRUE(platform::OpenFile(2, "..\\MASTER\\H.DAT", 4));
  const std::array<std::uint8_t, 4> b{'b', 'b', 'b', 'b'};
  ASSERT_TRUE(platform::WriteRecord(2, 1, b));  // this program's own hold gives way
  ASSERT_TRUE(platform::ReadRecord(1, 1, got));
  EXPECT_EQ(got, b);
}

// A hold is kept while its program reads, with what was read under it, and gives way
// within a hold's time to another program that knocks while it waits for a lock; the
// reads after it see what that program wrote.
TEST_F(ReadHolds, AHoldKeptWhileTheProgramReadsGivesWayToAKnock) {
  std::array<std::uint8_t, 4> got{};
  ASSERT_TRUE(platform::ReadRecord(1, 1, got));  // takes the hold
  ASSERT_NO_FATAL_FAILURE(StartOtherProgram([](int fd) { return KnockAfterAWhile(fd, 1000); }));
  const auto start = std::chrono::steady_clock::now();
  while (got[0] != 'z' && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    ASSERT_TRUE(platform::ReadRecord(1, 1, got));
    ::usleep(1000);
  }
  EXPECT_EQ(Report(), 'y');  // n: no hold kept, k: no knock, s: the hold kept too long
  EXPECT_EQ(got[0], 'z');
}

// On the virtual clock, where the patience passes at once, a lock that meets another
// program's read hold still waits for it to end in real time.
TEST_F(ReadHolds, OnTheVirtualClockALockWaitsOutAnotherProgramsHold) {
  ASSERT_TRUE(platform::Start(Headless()));
  ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\H.DAT", 4));
  const auto start = std::chrono::steady_clock::now();
  static std::chrono::steady_clock::time_point holdEnds;
  holdEnds = start + std::chrono::milliseconds(60);
  platform::detail::SystemCalls calls = platform::detail::RealSystemCalls();
  calls.lock = [](int fd, int command, struct flock* lock) {  // held elsewhere for 60 ms
    if (lock->l_type != F_UNLCK && std::chrono::steady_clock::now() < holdEnds) {
      errno = EAGAIN;
      return -1;
    }
    return platform::detail::RealSystemCalls().lock(fd, command, lock);
  };
  const platform::detail::SystemCallsScope scope(calls);
  EXPECT_TRUE(platform::LockFile(1));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  ASSERT_TRUE(platform::UnlockFile(1));
}

// What another workstation wrote before a hold is read under it; what it wrote after the
// hold ended is read under the next.
TEST_F(ReadHolds, EachHoldReadsWhatTheFileHoldsWhenItIsTaken) {
  const int outside = ::open(Path().c_str(), O_RDWR);
  ASSERT_GE(outside, 0);
  std::array<std::uint8_t, 4> got{};
  ASSERT_EQ(::pwrite(outside, "cccc", 4, 4), 4);
  ASSERT_TRUE(platform::ReadRecord(1, 2, got));
  EXPECT_EQ(got[0], 'c');
  ASSERT_EQ(::pwrite(outside, "dddd", 4, 4), 4);  // unlocked, under the hold: not seen
  ASSERT_TRUE(platform::ReadRecord(1, 2, got));
  EXPECT_EQ(got[0], 'c');
  ::usleep(200 * 1000);  // the hold and the pause after it are over
  ASSERT_TRUE(platform::ReadRecord(1, 2, got));
  EXPECT_EQ(got[0], 'd');
  ::close(outside);
}

}  // namespace

namespace {

// Whole-file locks kept as holds, on a local disk.
class KeptLocks : public ReadHolds {
 protected:
  void SetUp() override {
    ReadHolds::SetUp();
    platform::CloseFile(1);
    platform::detail::SetFileSystemKindForTests(std::nullopt);  // the test directory's own: a local disk
    ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\H.DAT", 4));
  }
  // The lock calls and looks at the file's length made while in force.
  static platform::detail::SystemCalls Counting() {
    locks = lengths = 0;
    platform::detail::SystemCalls calls = platform::detail::RealSystemCalls();
    calls.lock = [](int fd, int command, struct flock* lock) {
      ++locks;
      return platform::detail::RealSystemCalls().lock(fd, command, lock);
    };
    calls.fstat = [](int fd, struct stat* st) {
      ++lengths;
      return platform::detail::RealSystemCalls().fstat(fd, st);
    };
    return calls;
  }
  static inline int locks = 0, lengths = 0;
};

// The lock the program asks for next comes from the hold without a call to the system, and
// without a look at the file's length; only a shared hold that must become exclusive asks
// for that, once. What the program writes under it is read back from the file.
TEST_F(KeptLocks, TheNextLockIsHadFromTheHold) {
  enum { Shared, Exclusive, Read };  // the first: a lock given back, or a read hold
  const struct Case {
    int first, next;
    int calls;
  } cases[] = {{Exclusive, Exclusive, 0}, {Exclusive, Shared, 0}, {Shared, Shared, 0}, {Shared, Exclusive, 1},
               {Read, Shared, 0}, {Read, Exclusive, 1}};
  char letter = 'b';
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.next);
    platform::CloseFile(1);  // no hold from the case before
    ASSERT_TRUE(platform::OpenFile(1, "..\\MASTER\\H.DAT", 4));
    std::array<std::uint8_t, 4> got{};
    if (c.first == Read) {
      ASSERT_TRUE(platform::ReadRecord(1, 1, got));
    } else {
      ASSERT_TRUE(c.first == Shared ? platform::LockFileShared(1) : platform::LockFile(1));
      ASSERT_TRUE(platform::UnlockFile(1));
    }
    {
      const platform::detail::SystemCallsScope scope(Counting());
      ASSERT_TRUE(c.next == Shared ? platform::LockFileShared(1) : platform::LockFile(1));
      EXPECT_TRUE(platform::ReadRecord(1, 1, got));
      EXPECT_EQ(locks, c.calls);
      EXPECT_EQ(lengths, 0);
    }
    if (c.next == Exclusive) {
      const std::array<std::uint8_t, 4> written{++letter, 'x', 'x', 'x'};
      ASSERT_TRUE(platform::WriteRecord(1, 2, written));
      ASSERT_TRUE(platform::ReadRecord(1, 2, got));
      EXPECT_EQ(got, written);
    }
    ASSERT_TRUE(platform::UnlockFile(1));
    EXPECT_EQ(platform::FileLength(1), 8);  // the first case wrote record 2
  }
}

// Another program that waits for the file without knocking waits while this one keeps
// working; once it knocks the hold gives way within a hold's time, and this program, which
// takes the lock again at once after each operation, lets it have its turn: it is not
// kept out until its patience ends. What it wrote is read under the next lock.
TEST_F(KeptLocks, AKeptLockGivesWayToAKnockAndTheKnockerHasItsTurn) {
  ASSERT_TRUE(platform::LockFile(1));
  ASSERT_TRUE(platform::UnlockFile(1));
  ASSERT_NO_FATAL_FAILURE(StartOtherProgram([](int fd) { return KnockAfterAWhile(fd, 2000); }));  // a slow knocker
  std::array<std::uint8_t, 4> got{};
  const auto start = std::chrono::steady_clock::now();
  while (got[0] != 'z' && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    ASSERT_TRUE(platform::LockFile(1));
    const auto busy = std::chrono::steady_clock::now() + std::chrono::microseconds(200);  // an operation's work
    while (std::chrono::steady_clock::now() < busy) ASSERT_TRUE(platform::ReadRecord(1, 1, got));
    ASSERT_TRUE(platform::UnlockFile(1));
  }
  EXPECT_EQ(Report(), 'y');  // n: the lock not kept, k: no knock, s: the knocker kept out
  EXPECT_EQ(got[0], 'z');
}

}  // namespace
