// inxtool batch killed at many points of a long run of additions, deletions and key changes:
// SIGKILL once it has answered N commands and waits for the next line, which has not come
// whole. It keeps its lock while a line is coming, so the index on the file is the one its
// run of updates left unfinished: leaves written, branch nodes and header not yet. Check
// names the cut, repair rebuilds the index, and every command answered still holds, every
// added or changed key with its record number. (Cuts in the middle of an update's writes
// are the engine's own tests.)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/command_test_support.h"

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
    ::signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override { fs::remove_all(dir_); }

  platform::testing::CommandOutcome Run(const std::string& arguments, const std::string& input = "") {
    std::ofstream(dir_ / "stdin.txt", std::ios::binary) << input;
    return platform::testing::RunCommand("cd '" + dir_.string() + "' && env PAYROLL_CLOCK=virtual '" + tool_ + "' " +
                                         arguments + " < stdin.txt 2>/dev/null");
  }

  // Runs `inxtool batch T` on the input, followed by part of a line, and kills it once it
  // has answered `answers` commands and waits for the rest of that line; gives the answers.
  std::vector<std::string> RunKilled(const std::string& input, std::size_t answers) {
    int in[2], out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      ::setenv("PAYROLL_CLOCK", "virtual", 1);
      ::execl(tool_.c_str(), "inxtool", "batch", "T", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    const std::string sent = input + "find Z";  // the line's end never comes
    std::thread writer([&] {
      for (std::size_t at = 0; at < sent.size();) {
        const ssize_t n = ::write(in[1], sent.data() + at, sent.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
    });
    std::vector<std::string> read;
    FILE* from = ::fdopen(out[0], "r");
    char* line = nullptr;
    std::size_t capacity = 0;
    while (read.size() < answers && ::getline(&line, &capacity, from) > 0) {
      read.emplace_back(line);
      read.back().pop_back();
    }
    writer.join();
    WaitForInput(pid);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(in[1]);
    std::free(line);
    std::fclose(from);
    return read;
  }

  // Until the process waits in a read of its standard input (a pipe).
  static void WaitForInput(pid_t pid) {
    const std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
    for (int i = 0; i < 10000; ++i) {
      std::ifstream in(wchan);
      std::string where;
      std::getline(in, where);
      if (where.find("pipe_read") != std::string::npos || where.find("pipe_wait") != std::string::npos) return;
      ::usleep(1000);
    }
    ADD_FAILURE() << "inxtool batch never came to wait for its input";
  }

  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string tool_;
  fs::path dir_;
};

TEST_F(KilledBatch, EveryAnsweredCommandHoldsAfterRepairWhereverTheKillFell) {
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

  for (std::size_t answers = 0; answers <= commands.size(); answers += 19) {
    SCOPED_TRACE("killed after " + std::to_string(answers) + " answers");
    fs::remove(dir_ / "T.INX.bak");
    std::ofstream(dir_ / "T.INX", std::ios::binary | std::ios::trunc) << table;
    std::string input;
    for (std::size_t i = 0; i < answers; ++i) input += commands[i].line + "\n";
    const std::vector<std::string> answered = RunKilled(input, answers);
    ASSERT_EQ(answered.size(), answers);

    if (Run("check T").status != 0) {
      const auto repaired = Run("repair T");
      ASSERT_EQ(repaired.status, 0) << repaired.out;
      EXPECT_EQ(repaired.out.find("dropped: "), std::string::npos) << repaired.out;
      EXPECT_EQ(Run("check T").out, "ok\n");
    }
    // What the answered commands left: every key they added or changed to with the number
    // they answered, every key they deleted or changed from gone, the table's other keys
    // with their numbers.
    std::map<std::string, std::string> expected = before;
    for (std::size_t i = 0; i < answers; ++i) {
      const Command& c = commands[i];
      ASSERT_EQ(answered[i].substr(0, 2), "0 ") << c.line;
      if (!c.gone.empty()) expected[c.gone] = "9 0";
      if (!c.key.empty()) expected[c.key] = "0 " + answered[i].substr(2);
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
