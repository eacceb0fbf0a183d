// inxtool batch killed at many points of a long run of additions, deletions and key changes:
// SIGKILL as it starts one of its record writes, so that the index on the file is the one an
// update or a run of updates left unfinished. Check names the cut, repair rebuilds the
// index, and every command answered still holds, every added or changed key with its
// record number.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/machine/command_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Key(char prefix, int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%04d", prefix, n);
  return text;
}

struct Command {
  std::string line;
  std::string key;     // the key it adds, or that a change leads to
  std::string gone;    // the key it deletes, or that a change leads away from
};

class KilledBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("PAYROLL_BIN");
    ASSERT_NE(bin, nullptr);
    tool_ = std::string(bin) + "/inxtool";
    dir_ = fs::temp_directory_path() / ("inxtool-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  platform::testing::CommandOutcome Run(const std::string& arguments, const std::string& input = "") {
    std::ofstream(dir_ / "stdin.txt", std::ios::binary) << input;
    return platform::testing::RunCommand("cd '" + dir_.string() + "' && env PAYROLL_CLOCK=virtual '" + tool_ + "' " +
                                         arguments + " < stdin.txt 2>/dev/null");
  }

  // Runs `inxtool batch T` on the input under strace, which kills it with SIGKILL as it
  // starts its `write`-th record write (pwrite64); gives the answers it had given by then.
  // The batch runs the commands in runs of a hundred under one lock, answered when the run
  // is written, so the kills fall before, inside and between the runs' updates.
  // (The leak checker of a sanitizer build cannot work under strace, so it is off there.)
  std::vector<std::string> RunKilled(const std::string& input, int write) {
    std::ofstream(dir_ / "stdin.txt", std::ios::binary) << input;
    const auto outcome = platform::testing::RunCommand(
        "cd '" + dir_.string() + "' && env PAYROLL_CLOCK=virtual ASAN_OPTIONS=detect_leaks=0 strace -f -qq " +
        "-o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=SIGKILL:when=" + std::to_string(write) + " '" +
        tool_ + "' batch T < stdin.txt 2>/dev/null");
    std::vector<std::string> answers;
    std::istringstream out(outcome.out);
    for (std::string line; std::getline(out, line);) answers.push_back(line);
    return answers;
  }

  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string tool_;
  fs::path dir_;
};

TEST_F(KilledBatch, EveryAnsweredCommandHoldsAfterRepairWhereverTheKillFell) {
  if (platform::testing::RunCommand("strace -V >/dev/null 2>&1").status != 0) GTEST_SKIP() << "no strace";
  // The table: P0000 .. P0599, then every third of the first 300 deleted, which leaves
  // merged leaves on the free-node list and released numbers on the free-record list.
  ASSERT_EQ(Run("create T 6").status, 0);
  std::string prelude;
  for (int i = 0; i < 600; ++i) prelude += "add " + Key('P', i) + "\n";
  for (int i = 0; i < 300; i += 3) prelude += "delete " + Key('P', i) + "\n";
  ASSERT_EQ(Run("batch T", prelude).status, 0);
  ASSERT_EQ(Run("check T").out, "ok\n");
  const std::string table = Bytes("T.INX");

  // Additions of keys spread over the whole range, deletions of the table's keys and key
  // changes, each key touched once.
  std::vector<Command> commands;
  std::vector<int> remaining;
  for (int i = 0; i < 600; ++i) {
    if (i >= 300 || i % 3 != 0) remaining.push_back(i);
  }
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 1500; ++i) {
    const int what = static_cast<int>(next(6));
    const std::string fresh = Key(static_cast<char>('A' + next(15)), i);  // A to O: never a table key
    if (what < 4 || remaining.empty()) {
      commands.push_back({"add " + fresh, fresh, ""});
      continue;
    }
    const std::size_t at = next(static_cast<unsigned>(remaining.size()));
    const std::string old = Key('P', remaining[at]);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
    if (what == 4) {
      commands.push_back({"delete " + old, "", old});
    } else {
      commands.push_back({"change " + old + "\t" + fresh, fresh, old});
    }
  }

  std::map<std::string, std::string> before;  // the table's keys and their answers "0 N"
  {
    std::string finds;
    for (int i = 0; i < 600; ++i) finds += "find " + Key('P', i) + "\n";
    std::istringstream found(Run("batch T", finds).out);
    std::string answer;
    for (int i = 0; i < 600 && std::getline(found, answer); ++i) before[Key('P', i)] = answer;
  }

  std::string input;
  for (const Command& c : commands) input += c.line + "\n";
  // Until a run is never killed: every command answered. (Far fewer writes than the bound.)
  bool finished = false;
  for (int write = 1; !finished; write += 151) {
    SCOPED_TRACE("killed at record write " + std::to_string(write));
    ASSERT_LT(write, 100000);
    fs::remove(dir_ / "T.INX.bak");
    std::ofstream(dir_ / "T.INX", std::ios::binary | std::ios::trunc) << table;
    const std::vector<std::string> answered = RunKilled(input, write);
    const std::size_t answers = answered.size();
    ASSERT_LE(answers, commands.size());
    finished = answers == commands.size();

    if (Run("check T").status != 0) {
      const auto repaired = Run("repair T");
      ASSERT_EQ(repaired.status, 0) << repaired.out;
      EXPECT_EQ(repaired.out.find("dropped: "), std::string::npos) << repaired.out;
      EXPECT_EQ(Run("check T").out, "ok\n");
    }
    // What the answered commands left: every key they added or changed to with the number
    // they answered, every key they deleted or changed from gone, the table's other keys
    // with their numbers; a key of a command not answered may stand either way.
    std::map<std::string, std::string> expected = before;
    for (std::size_t i = 0; i < answers; ++i) {
      const Command& c = commands[i];
      ASSERT_EQ(answered[i].substr(0, 2), "0 ") << c.line;
      if (!c.gone.empty()) expected[c.gone] = "9 0";
      if (!c.key.empty()) expected[c.key] = "0 " + answered[i].substr(2);
    }
    for (std::size_t i = answers; i < commands.size(); ++i) {
      expected.erase(commands[i].gone);
      expected.erase(commands[i].key);
    }
    std::string finds;
    for (const auto& [key, answer] : expected) finds += "find " + key + "\n";
    std::istringstream found(Run("batch T", finds).out);
    for (const auto& [key, answer] : expected) {
      std::string got;
      std::getline(found, got);
      EXPECT_EQ(got, answer) << key;
    }
  }
}

}  // namespace
