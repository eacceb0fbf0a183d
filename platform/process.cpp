// The process environment and the hand-over to the suite's set-up program.
#include <unistd.h>

#include <cstdlib>
#include <cstdio>

#include "platform/internal.h"

namespace platform {
namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool Executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// The set-up program's command words: PAYROLL_SETUP, else "QUORIN.EXE" in the working
// directory (without regard to case), else "quorin" on PATH. Empty when none is there.
std::vector<std::string> SetupCommand() {
  const std::string& setting = detail::CurrentSettings().setup;
  if (!setting.empty()) {
    auto words = Words(setting);
    if (!words.empty() && words[0].find('/') != std::string::npos && !Executable(words[0])) {
      return {};
    }
    return words;
  }
  if (const auto local = ResolvePath("QUORIN.EXE"); local && Executable(*local)) {
    return {local->find('/') == std::string::npos ? "./" + *local : *local};
  }
  if (const char* path = std::getenv("PATH")) {
    std::string all(path);
    for (std::size_t start = 0; start <= all.size();) {
      std::size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      const std::string dir = end > start ? all.substr(start, end - start) : ".";
      if (Executable(dir + "/quorin")) return {dir + "/quorin"};
      start = end + 1;
    }
  }
  return {};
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
  std::vector<std::string> command;
  const bool found = Guarded([&]() -> int {
    command = SetupCommand();
    return command.empty() ? kFileNotFound : 0;
  });
  if (!found) return false;
  std::vector<char*> argv;
  for (auto& w : command) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  Stop();
  ::execvp(argv[0], argv.data());
  std::fprintf(stderr, "cannot start the set-up program %s\n", argv[0]);
  std::_Exit(127);
}

}  // namespace platform
