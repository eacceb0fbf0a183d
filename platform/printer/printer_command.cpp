/*
 * Runs a printer command with a pipe as its standard input. StartCommand fills a PrinterCommand,
 * WriteAll sends the job through its fd, and EndCommand closes the pipe, waits and resets the
 * PrinterCommand, so each successful start needs one EndCommand. The exit status, known only after
 * that wait, decides whether the job was taken.
 */
#include "platform/printer/printer_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/system_calls.h"
#include "platform/machine/machine.h"

extern char** environ;

namespace platform::detail {
namespace {

constexpr int kDeviceUnavailable = 68;

}  // namespace

Failure StartCommand(const std::vector<std::string>& words, bool quiet, PrinterCommand& command) {
  if (words.empty()) return Failure(kDeviceUnavailable, 0, "no printer command given");
  int pipeFds[2];
  // Close-on-exec keeps the command from inheriting the write end, which would stop it from ever
  // seeing the end of its input; the copy made by adddup2 stays open.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return SystemFailure(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> argv;
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int rc = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Sys().close(pipeFds[0]);
  if (rc != 0) {
    Sys().close(pipeFds[1]);
    return Failure(kDeviceUnavailable, rc);
  }
  command.fd = pipeFds[1];
  command.child = child;
  return {};
}

Failure EndCommand(PrinterCommand& command) {
  // The close must come before the wait: a command that reads to the end of its input would
  // otherwise never exit.
  if (command.fd >= 0) Sys().close(command.fd);
  int status = 0;
  pid_t waited = 0;
  if (command.child > 0) {
    while ((waited = ::waitpid(command.child, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  // No child counts as success; a command killed by a signal counts as a refusal.
  const bool took = command.child <= 0 || (waited > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  command = PrinterCommand{};
  if (took) return {};
  return Failure(kDeviceFault, 0, "the printer command refused the job");
}

Failure WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = Sys().write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EPIPE ? Failure(kDeviceFault, EPIPE) : SystemFailure(errno);
    if (n == 0) return Failure(kDeviceIoError, 0, "the device took nothing");
    // A write may take only part of the bytes, so the next one starts after it.
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace platform::detail
