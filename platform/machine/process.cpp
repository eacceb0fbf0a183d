// The process environment and the hand-over to the suite's set-up program.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>

#include "platform/files/files.h"
#include "platform/machine/failure.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"

namespace platform {
namespace {

bool Executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program file a command word names: a word with a slash as it stands, otherwise the
// first executable of that name on PATH.
std::optional<std::string> ProgramFile(const std::string& word) {
  if (word.find('/') != std::string::npos) {
    if (Executable(word)) return word;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  const std::string all(path);
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string dir = end > start ? all.substr(start, end - start) : ".";
    if (Executable(dir + "/" + word)) return dir + "/" + word;
    start = end + 1;
  }
  return std::nullopt;
}

struct Command {
  std::string program;             // the file started
  std::vector<std::string> words;  // its arguments, the first as written
};

// The set-up program: PAYROLL_SETUP, else "QUORIN.EXE" in the working directory (without
// regard to case), else "quorin" on PATH. None when it is not there.
std::optional<Command> SetupCommand() {
  const std::string& setting = detail::CurrentSettings().setup;
  if (!setting.empty()) {
    auto words = detail::CommandWords(setting);
    if (words.empty()) return std::nullopt;
    const auto program = ProgramFile(words[0]);
    if (!program) return std::nullopt;
    return Command{*program, std::move(words)};
  }
  if (const auto local = ResolvePath("QUORIN.EXE"); local && Executable(*local)) {
    const std::string program = local->find('/') == std::string::npos ? "./" + *local : *local;
    return Command{program, {program}};
  }
  if (const auto program = ProgramFile("quorin")) return Command{*program, {*program}};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void SetEnv(std::string_view name, std::string_view value) {
  ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

bool StartSetupProgram() {
  std::optional<Command> command;
  const std::string& setting = detail::CurrentSettings().setup;
  const std::string_view program = setting.empty() ? std::string_view("QUORIN.EXE") : setting;
  const bool found = detail::Guarded("start", program, [&]() -> detail::Failure {
    command = SetupCommand();
    return command ? 0 : kFileNotFound;
  });
  if (!found) return false;
  std::vector<char*> argv;
  for (auto& w : command->words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  Stop();
  ::execvp(command->program.c_str(), argv.data());
  std::fprintf(stderr, "cannot start the set-up program %s\n", command->program.c_str());
  std::_Exit(127);
}

namespace detail {

std::vector<std::string> CommandWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (const char c : line) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace detail
}  // namespace platform
