// inxtool as a program: its commands, answers and exit statuses.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/machine/command_test_support.h"

namespace fs = std::filesystem;

namespace {

using Outcome = platform::testing::CommandOutcome;

class Inxtool : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("PAYROLL_BIN");
    ASSERT_NE(bin, nullptr);
    tool_ = std::string(bin) + "/inxtool";
    dir_ = fs::temp_directory_path() /
           ("inxtool-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs inxtool with the arguments (a shell word list), standard input, settings in the
  // environment ("NAME=value ..."), and standard error kept in the output or dropped.
  Outcome Run(const std::string& arguments, const std::string& input = "", const std::string& environment = "",
              bool keepErrors = false) {
    const fs::path in = dir_ / "stdin.txt";
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = "cd '" + dir_.string() + "' && env PAYROLL_CLOCK=virtual " + environment + " '" + tool_ + "' " + arguments +
                                " < stdin.txt " + (keepErrors ? "2>&1" : "2>/dev/null");
    return platform::testing::RunCommand(command);
  }

  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // T with K101 .. K160 in one full leaf (records 1 .. 60).
  void MakeFullLeaf() {
    ASSERT_EQ(Run("create T 4").status, 0);
    std::string adds;
    for (int i = 101; i <= 160; ++i) adds += "add K" + std::to_string(i) + "\n";
    ASSERT_EQ(Run("batch T", adds).status, 0);
  }

  std::string tool_;
  fs::path dir_;
};

// Another workstation's whole-file lock on a file of the test directory, while in scope.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0);
  }
  ~HeldLock() { ::close(fd_); }

 private:
  int fd_;
};

TEST_F(Inxtool, SingleCommandsAnswerStatusAndRecordNumber) {
  struct Case {
    std::string arguments;
    std::string out;
    int status;
  } cases[] = {
      {"create T 8", "", 0},
      {"add T APPLE", "0 1\n", 0},
      {"add T APPLE", "8 1\n", 0},
      {"add T 'PEAR  '", "0 2\n", 0},
      {"delete --keep T PEAR", "0 2\n", 0},
      {"add T MANGO 2", "0 2\n", 0},
      {"find T APPLE", "0 1\n", 0},
      {"find T 'APPLE   '", "0 1\n", 0},
      {"find T KIWI", "9 0\n", 0},
      {"find T APPLEPIE1", "9 0\n", 0},  // longer than the key width
      {"add T \xE0\xB8\x81\xE0\xB8\xB2", "0 3\n", 0},  // Thai, converted to TIS-620
      {"find T \xE0\xB8\x81\xE0\xB8\xB2", "0 3\n", 0},
      {"add T PLUM", "0 4\n", 0},
      {"delete T PLUM", "0 4\n", 0},
      {"add T FIG", "0 4\n", 0},
      {"change T APPLE APRICOT", "0 1\n", 0},
      {"change T APRICOT MANGO", "8 2\n", 0},
      {"find T APRICOT", "0 1\n", 0},
      {"change T NONE OTHER", "9 0\n", 0},
      {"check T", "ok\n", 0},
      {"delete T APRICOT", "0 1\n", 0},
      {"delete T MANGO", "0 2\n", 0},
      {"delete T FIG", "0 4\n", 0},
      {"delete T \xE0\xB8\x81\xE0\xB8\xB2", "0 3\n", 0},
      {"find T APPLE", "10 0\n", 0},
      {"delete T APPLE", "10 0\n", 0},
      {"check T", "ok\n", 0},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.arguments);
    EXPECT_EQ(o.out, c.out) << c.arguments;
    EXPECT_EQ(o.status, c.status) << c.arguments;
  }
}

TEST_F(Inxtool, ScanPrintsOneLinePerCallThenEnd) {
  ASSERT_EQ(Run("create T 4").status, 0);
  std::string adds;
  for (int i = 100; i < 190; ++i) adds += "add " + std::to_string(i) + "\n";
  ASSERT_EQ(Run("batch T", adds).status, 0);  // ascending: leaves of 60 and 30
  std::string first = "60 3 2";
  for (int r = 1; r <= 60; ++r) first += " " + std::to_string(r);
  std::string second = "30 3 3";
  for (int r = 61; r <= 90; ++r) second += " " + std::to_string(r);
  EXPECT_EQ(Run("scan T 1 2").out, first + "\n" + second + "\n0 0 1\nEND\n");
  EXPECT_EQ(Run("scan T 105 107").out, "3 0 2 6 7 8\nEND\n");
  EXPECT_EQ(Run("batch T", "scan 2\t1\n").out, "0 0 1\nEND\n");
  EXPECT_FALSE(fs::exists(dir_ / "T.DAT"));  // a read-only command makes no data file
}

TEST_F(Inxtool, AFailingFileStepShowsTheLibraryPromptAndRRetriesIt) {
  ASSERT_EQ(Run("create T 6").status, 0);
  EXPECT_EQ(Run("add T KEY", "", "PAYROLL_KEYS=R PAYROLL_FAULTS=T.INX:61:1").out, "0 1\n");
  const Outcome ranOut = Run("find T KEY", "", "PAYROLL_FAULTS=T.INX:61:1 PAYROLL_SCREEN_DUMP=screen.txt");
  EXPECT_EQ(ranOut.status, 3);  // the headless key script ran out at the prompt
  std::ifstream dump(dir_ / "screen.txt");
  std::string line, row25;
  for (int row = 1; row <= 25 && std::getline(dump, line); ++row) row25 = line;
  EXPECT_NE(row25.find(" 61 "), std::string::npos) << row25;
}

TEST_F(Inxtool, BadArgumentsExitWithTwo) {
  ASSERT_EQ(Run("create T 6").status, 0);
  for (const char* arguments : {"", "create T", "create T 0", "create T 542", "create T x", "add T", "add T K 1x",
                                "find", "delete --keep T", "scan T 1", "frobnicate T", "find MISSING K", "check T extra"}) {
    const Outcome o = Run(arguments, "", "", true);
    EXPECT_EQ(o.status, 2) << arguments;
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << arguments << ": " << o.out;  // one line, on stderr
  }
  EXPECT_FALSE(fs::exists(dir_ / "MISSING.INX"));
}

// A key is UTF-8 of characters that TIS-620 has; anything else is refused with one line
// naming the argument and the first bad byte, and is never taken as another key.
TEST_F(Inxtool, KeysThatAreNotUtf8OfTis620CharactersAreRefused) {
  ASSERT_EQ(Run("create T 4").status, 0);
  ASSERT_EQ(Run("add T A").out, "0 1\n");
  const std::string before = Bytes("T.INX");
  struct Case {
    std::string arguments;
    std::string error;
  } cases[] = {
      {"add T \xE0" "AA", "inxtool: KEY: malformed UTF-8 at byte 1\n"},  // not the key "A"
      {"add T \xE0" "AA 7", "inxtool: KEY: malformed UTF-8 at byte 1\n"},
      {"find T \xC1\x81", "inxtool: KEY: malformed UTF-8 at byte 1\n"},  // an overlong "A"
      {"delete T A\xED\xA0\x80", "inxtool: KEY: malformed UTF-8 at byte 2\n"},  // a surrogate
      {"delete --keep T \xF4\x90\x80\x80", "inxtool: KEY: malformed UTF-8 at byte 1\n"},
      {"change T A \xC3\xA9", "inxtool: NEW: U+00E9 at byte 1 has no TIS-620 byte\n"},
      {"change T \x81 B", "inxtool: OLD: malformed UTF-8 at byte 1\n"},
      {"scan T A \xE0\xB8", "inxtool: HIGH: UTF-8 cut short at byte 1\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.arguments, "", "", true);
    EXPECT_EQ(o.status, 2) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(o.out, c.error) << ::testing::PrintToString(c.arguments);
  }
  EXPECT_EQ(Bytes("T.INX"), before);
  EXPECT_FALSE(fs::exists(dir_ / "T.DAT"));

  // In a batch the lines before the bad one are answered, the bad one and the rest are not.
  const Outcome batch = Run("batch T", "add B\nadd \xE0" "AC\nadd D\n", "", true);
  EXPECT_EQ(batch.out, "0 2\ninxtool: batch line 2: malformed UTF-8 at byte 5\n");
  EXPECT_EQ(batch.status, 2);
  EXPECT_EQ(Run("batch T", "find C\nfind D\n").out, "9 0\n9 0\n");

  const Outcome keys = Run("find T A", "", "PAYROLL_KEYS='\xE0" "AB<F10>'", true);
  EXPECT_EQ(keys.out, "PAYROLL_KEYS: malformed UTF-8 at byte 1\n");
  EXPECT_EQ(keys.status, 2);
}

// An add ended between two of its writes (the new leaf written, the branch node not) leaves
// the index marked: the next add stops at it, check names it, repair mends it.
TEST_F(Inxtool, AnInterruptedAddIsRefusedUntilRepairedAndNoKeyIsLost) {
  MakeFullLeaf();
  const Outcome cut = Run("add T K999", "", "PAYROLL_FAULTS=T.INX:57:1:9 PAYROLL_KEYS='<Esc>'");
  EXPECT_EQ(cut.status, 4);
  EXPECT_EQ(cut.out, "");
  const std::string marked = Bytes("T.INX");
  const Outcome next = Run("add T K050", "", "PAYROLL_SCREEN_DUMP=screen.txt");
  EXPECT_EQ(next.status, 3);  // the key script ran out at the prompt
  EXPECT_NE(Bytes("screen.txt").find(" 63 "), std::string::npos);
  const Outcome refused = Run("add T K050", "", "PAYROLL_KEYS='<Esc>'", true);
  EXPECT_EQ(refused.status, 4);
  EXPECT_EQ(refused.out, "inxtool: index operation on T.INX failed: the index is damaged (DOS error 63)\n");
  EXPECT_EQ(Bytes("T.INX"), marked);
  EXPECT_EQ(Run("check T").out, "mark: an update was interrupted\n");
  EXPECT_EQ(Run("check T").status, 1);

  const Outcome repaired = Run("repair T");
  EXPECT_EQ(repaired.out, "repaired: 61 keys kept, 0 dropped\n");  // the new leaf was written
  EXPECT_EQ(repaired.status, 0);
  EXPECT_EQ(Bytes("T.INX.bak").size(), marked.size());
  EXPECT_EQ(Run("check T").out, "ok\n");
  EXPECT_EQ(Run("find T K999").out, "0 61\n");
  EXPECT_EQ(Run("find T K160").out, "0 60\n");
  EXPECT_EQ(Run("add T K050").out, "0 62\n");
  EXPECT_EQ(Run("check T").out, "ok\n");

  const std::string now = Bytes("T.INX");
  const Outcome again = Run("repair T", "", "", true);
  EXPECT_EQ(again.status, 2);  // the backup is there
  EXPECT_EQ(std::count(again.out.begin(), again.out.end(), '\n'), 1) << again.out;
  EXPECT_EQ(Bytes("T.INX"), now);
}

// A record number under two keys breaks a rule of the format whatever its value, so check
// names what repair will resolve.
TEST_F(Inxtool, CheckNamesARecordNumberUnderTwoKeysThatRepairResolves) {
  ASSERT_EQ(Run("create T 6").status, 0);
  EXPECT_EQ(Run("batch T", "add AAA\naddrec 500 BBB\naddrec 500 CCC\n").out, "0 1\n0 500\n0 500\n");
  EXPECT_EQ(Run("check T").out, "invariant 7: record number 500 is in leaf 2 and in leaf 2\n");
  EXPECT_EQ(Run("repair T").out,
            "conflict: record 500 is under key \"BBB\" (leaf 2) and key \"CCC\" (leaf 2): \"BBB\" kept\n"
            "repaired: 2 keys kept, 1 dropped\n");
  EXPECT_EQ(Run("check T").out, "ok\n");
}

// A key change ended at every one of its file operations: the index is sound with the record
// under one of the keys, or marked, and repair then says how it finished the change.
TEST_F(Inxtool, AKeyChangeEndedAnywhereLeavesTheRecordUnderAKey) {
  MakeFullLeaf();
  const std::string table = Bytes("T.INX");
  int finished = 0;
  for (int skip = 1;; ++skip) {
    SCOPED_TRACE("ended at operation " + std::to_string(skip + 1));
    fs::remove(dir_ / "T.INX.bak");
    WriteFile("T.INX", table);
    const Outcome cut =
        Run("change T K101 K999", "", "PAYROLL_FAULTS=T.INX:57:1:" + std::to_string(skip) + " PAYROLL_KEYS='<Esc>'");
    if (cut.status == 0) {
      EXPECT_EQ(cut.out, "0 1\n");
      break;
    }
    if (Run("check T").status != 0) {
      const Outcome repaired = Run("repair T");
      if (repaired.out.find("finished: ") != std::string::npos) {
        EXPECT_EQ(repaired.out,
                  "finished: the interrupted key change of record 1 from key \"K101\" to key \"K999\"\n"
                  "repaired: 60 keys kept, 0 dropped\n");
        ++finished;
      }
    }
    EXPECT_EQ(Run("check T").out, "ok\n");
    const std::string old = Run("find T K101").out, moved = Run("find T K999").out;
    EXPECT_TRUE((old == "0 1\n" && moved == "9 0\n") || (old == "9 0\n" && moved == "0 1\n")) << old << moved;
  }
  EXPECT_GE(finished, 1);
}

TEST_F(Inxtool, EscAtTheErrorPromptEndsWithFour) {
  MakeFullLeaf();
  for (const char* arguments : {"find T K101", "add T K161", "scan T K1 K2", "check T", "dump T", "repair T"}) {
    const Outcome o = Run(arguments, "", "PAYROLL_FAULTS=T.INX:57:1:3 PAYROLL_KEYS='<Esc>'", true);
    EXPECT_EQ(o.status, 4) << arguments;
    // No answer, and on standard error the failure given up on.
    EXPECT_EQ(o.out, "inxtool: lock T.INX failed: injected fault (DOS error 57)\n") << arguments;
  }
  EXPECT_EQ(Run("check T").out, "ok\n");
}

// With failures injected a batch counts the operations of its single commands: after the
// opening (open, header, open) and the first find (lock, header, branch, leaf, unlock), the
// ninth operation is the second find's lock.
TEST_F(Inxtool, WithInjectedFailuresEachBatchCommandLocksForItself) {
  MakeFullLeaf();
  const Outcome o = Run("batch T", "find K101\nfind K102\n", "PAYROLL_FAULTS=T.INX:57:1:8 PAYROLL_KEYS='<Esc>'", true);
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.out, "0 1\ninxtool: lock T.INX failed: injected fault (DOS error 57)\n");
}

TEST_F(Inxtool, HelpListsTheCommands) {
  const Outcome o = Run("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* command : {"create", "add", "find", "delete [--keep]", "change", "scan", "check", "repair", "dump",
                              "batch"}) {
    EXPECT_NE(o.out.find(std::string("inxtool ") + command + " BASE"), std::string::npos) << command;
  }
}

// Files that are no index: check names why and exits 1; the other read-only commands
// refuse them with 2; none of them changes, makes or removes a file.
TEST_F(Inxtool, ReadOnlyCommandsOnFilesThatAreNoIndexChangeNothing) {
  std::string zeroWidth(400, '\0');
  std::string hugeWidth(400, '\0');
  hugeWidth[40] = static_cast<char>(9999 & 0xFF);
  hugeWidth[41] = static_cast<char>(9999 >> 8);
  struct Case {
    std::string bytes;
    std::string check;
  } cases[] = {
      {"", "header: the file is empty\n"},
      {std::string(20, 'x'), "header: the file holds 20 bytes, fewer than the 54 of the header\n"},
      {zeroWidth, "header: the key width 0 is outside 1 to 541\n"},
      {hugeWidth, "header: the key width 9999 is outside 1 to 541\n"},
  };
  for (const auto& c : cases) {
    WriteFile("T.INX", c.bytes);
    const Outcome check = Run("check T");
    EXPECT_EQ(check.out, c.check);
    EXPECT_EQ(check.status, 1) << c.check;
    for (const char* arguments : {"find T K", "scan T A B", "dump T"}) EXPECT_EQ(Run(arguments).status, 2) << arguments;
    EXPECT_EQ(Bytes("T.INX"), c.bytes) << c.check;
    EXPECT_FALSE(fs::exists(dir_ / "T.DAT")) << c.check;
  }
  fs::remove(dir_ / "T.INX");
  for (const char* arguments : {"find T K", "scan T A B", "check T", "dump T", "repair T"}) {
    EXPECT_EQ(Run(arguments).status, 2) << arguments;
  }
  EXPECT_FALSE(fs::exists(dir_ / "T.INX"));
  EXPECT_FALSE(fs::exists(dir_ / "T.DAT"));

  WriteFile("T.INX", "");
  EXPECT_EQ(Run("repair T").out, "nothing could be recovered: the file is empty\n");
  EXPECT_EQ(Run("repair T").status, 1);
  EXPECT_EQ(Bytes("T.INX"), "");
  EXPECT_FALSE(fs::exists(dir_ / "T.INX.bak"));
}

// The operator gives up waiting for another workstation's lock at the tool's own first read:
// each command answers as the engine answers a give-up.
TEST_F(Inxtool, AGiveUpAtTheFirstReadAnswersAsTheEngineDoes) {
  MakeFullLeaf();
  const std::string before = Bytes("T.INX");
  HeldLock lock(dir_ / "T.INX");
  struct Case {
    std::string arguments, input, keys, out;
    int status;
  } cases[] = {
      {"find T K101", "", "<Esc>", "99 0\n", 0},
      {"add T K200 7", "", "<Esc>", "99 7\n", 0},
      {"delete T K101", "", "<Esc>", "99 0\n", 0},
      {"change T K101 K300", "", "<Esc>", "99 0\n", 0},
      {"scan T K1 K2", "", "<Esc>", "0 0 1\nEND\n", 0},
      {"batch T", "find K101\nadd K300\n", "<Esc><Esc>", "99 0\n99 0\n", 0},
      {"check T", "", "<Esc>", "not checked: the index is locked by another workstation and the operator gave up\n", 1},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.arguments, c.input, "PAYROLL_KEYS='" + c.keys + "'", true);
    EXPECT_EQ(o.out, c.out) << c.arguments;  // the engine answered, so nothing on standard error
    EXPECT_EQ(o.status, c.status) << c.arguments;
  }
  EXPECT_EQ(Bytes("T.INX"), before);
}

TEST_F(Inxtool, BatchAnswersEachLineAsItsCommandWould) {
  ASSERT_EQ(Run("create T 8").status, 0);
  const Outcome o = Run("batch T",
                        "add ONE\r\n"
                        "add  TWO\n"
                        "addrec 77 THREE\n"
                        "find  TWO\n"
                        "find TWO\n"
                        "change ONE\tUNO\n"
                        "keep THREE\n"
                        "delete UNO\n"
                        "add\n"
                        "check\n");
  EXPECT_EQ(o.out, "0 1\n0 2\n0 77\n0 2\n9 0\n0 1\n0 77\n0 1\n0 1\nok\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(Run("batch T", "find  TWO\nnonsense\nfind  TWO\n").out, "0 2\n");
  EXPECT_EQ(Run("batch T", "nonsense\n").status, 2);
}

// Lines that arrive together share one lock of the index; a batch waiting for its next
// line holds none, so another workstation's add goes through meanwhile at once.
TEST_F(Inxtool, ABatchWaitingForItsNextLineHoldsNoLock) {
  ASSERT_EQ(Run("create T 8").status, 0);
  const std::string env = "env PAYROLL_CLOCK=virtual PAYROLL_CONSOLE=headless ";
  const std::string other = env + "'" + tool_ + "' add T OTHER";  // no keys: a wait ends it with 3
  const Outcome o = platform::testing::RunCommand(
      "cd '" + dir_.string() + "' && { printf 'add ONE\\nadd TWO\\nfind ONE\\n'; sleep 0.5; " + other +
      " >other.txt; echo \"other $?\" >>other.txt; printf 'find OTHER\\nadd THREE\\n'; } | " + env + "'" + tool_ +
      "' batch T");
  EXPECT_EQ(o.out, "0 1\n0 2\n0 1\n0 3\n0 4\n");
  EXPECT_EQ(Bytes("other.txt"), "0 3\nother 0\n");
}

TEST_F(Inxtool, CheckNamesEveryBrokenRuleAndDumpStillLists) {
  ASSERT_EQ(Run("create T 4").status, 0);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Run("add T K" + std::to_string(i)).status, 0);
  {
    // The key count in the header (bytes 42..45) and the first key of the leaf (record 2).
    std::fstream file(dir_ / "T.INX", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(42);
    file.put(9);
    file.seekp(490 + 2);
    file.write("ZZZZ", 4);
  }
  const Outcome check = Run("check T");
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("invariant 1: "), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("invariant 4: "), std::string::npos) << check.out;
  EXPECT_EQ(std::count(check.out.begin(), check.out.end(), '\n'), 2) << check.out;
  const Outcome dump = Run("dump T");
  EXPECT_EQ(dump.status, 0);
  EXPECT_NE(dump.out.find("\"ZZZZ\" -> record 1"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("key count           9"), std::string::npos) << dump.out;
}

TEST_F(Inxtool, SharecheckEndsWithAPlainVerdictAndItsExitStatus) {
  const Outcome local = Run("sharecheck .");
  EXPECT_EQ(local.status, 0) << local.out;
  EXPECT_NE(local.out.find("byte-range locks: work, and conflict between two open files\n"), std::string::npos)
      << local.out;
  EXPECT_TRUE(local.out.ends_with("\nfit to share\n")) << local.out;
  const Outcome missing = Run("sharecheck NOWHERE");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "no such directory: NOWHERE\nnot fit to share\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // stdin.txt only
}

}  // namespace

namespace {

// Two workstations on one index on a local disk, each adding its keys and looking each one
// up in turn, the lines a few milliseconds apart so that each runs under a lock of its own:
// each program's lock is kept between its commands until the other knocks, and a shared
// one kept after a lookup must become exclusive for the next add while the other may hold
// one too. Neither waits out its patience, every key is found under the number its add
// answered, no number is handed out twice, and the index is sound.
TEST_F(Inxtool, TwoProgramsTakingTurnsOnALocalIndexKeepEveryAnswer) {
  ASSERT_EQ(Run("create T 8").status, 0);
  std::string script = "cd '" + dir_.string() + "' || exit 1;";
  for (const char* w : {"A", "B"}) {
    script += " { for i in $(seq 100 159); do printf 'add " + std::string(w) + "%s\\n' $i; sleep 0.005; printf 'find " +
              w + "%s\\n' $i; sleep 0.005; done | env PAYROLL_CONSOLE=headless PAYROLL_KEYS='<Esc>' '" + tool_ +
              "' batch T >" + w + ".txt 2>&1; echo \"end $?\" >>" + w + ".txt; } &";
  }
  ASSERT_EQ(platform::testing::RunCommand(script + " wait").status, 0);
  std::set<int> numbers;
  for (const char* w : {"A.txt", "B.txt"}) {
    std::istringstream lines(Bytes(w));
    for (int i = 100; i < 160; ++i) {
      int status = -1, added = -1, found = -1;
      lines >> status >> added;
      EXPECT_EQ(status, 0) << w << " add " << i;
      lines >> status >> found;
      EXPECT_EQ(status, 0) << w << " find " << i;
      EXPECT_EQ(found, added) << w << " " << i;
      EXPECT_TRUE(numbers.insert(added).second) << "record number " << added << " twice";
    }
    std::string end;
    std::getline(lines >> std::ws, end);
    EXPECT_EQ(end, "end 0") << Bytes(w);
  }
  EXPECT_EQ(Run("check T").out, "ok\n");
}

}  // namespace
