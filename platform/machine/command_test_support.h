// For tests that run a program: a command line run through the shell, with what it wrote
// on standard output and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace platform::testing {

struct CommandOutcome {
  std::string out;
  int status = -1;  // -1 when the command did not exit normally
};

inline CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome outcome;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

}  // namespace platform::testing
