// The line printer "LPT1:": a byte stream to a file or to the standard input of a command
// started without a shell. The printer layer keeps the column counter and starts a new
// line by itself after `width` bytes on one line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/internal.h"

extern char** environ;

namespace platform {
namespace {

struct Printer {
  int fd = -1;
  pid_t child = -1;
  int width = 80;
  int column = 0;
  bool printed = false;  // the file destination was opened once in this run
};

Printer& P() {
  static Printer printer;
  return printer;
}

int OpenDestination() {
  Printer& p = P();
  if (p.fd >= 0) return 0;
  const std::string& where = detail::CurrentSettings().lpt1;
  if (!where.empty() && where[0] == '|') {
    const auto words = detail::CommandWords(std::string_view(where).substr(1));
    if (words.empty()) return 68;  // device unavailable
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return DosErrorFromErrno(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    std::vector<char*> argv;
    for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int rc = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (rc != 0) {
      ::close(pipeFds[1]);
      return 68;
    }
    p.fd = pipeFds[1];
    p.child = child;
    return 0;
  }
  // A Linux path, taken as it stands. The run's first print starts the file afresh; after
  // ClosePrinter the output goes on at its end.
  const std::string path = where.empty() ? "LPT1.PRN" : where;
  const int start = p.printed ? O_APPEND : O_TRUNC;
  p.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | start, 0666);
  if (p.fd < 0) return DosErrorFromErrno(errno, errno == ENOENT);
  p.printed = true;
  return 0;
}

int WriteAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(P().fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EPIPE ? kDeviceFault : DosErrorFromErrno(errno);
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// One piece of output, sent whole or failing before anything of it is counted.
bool SendPiece(std::string_view text, bool lineEnd) {
  return Guarded([&]() -> int {
    if (const int fault = detail::InjectedFault("LPT1")) return fault;
    if (const int error = OpenDestination()) return error;
    Printer& p = P();
    int column = p.column;
    std::string bytes;
    for (const char c : text) {
      if (p.width > 0 && column >= p.width && c != '\r' && c != '\n') {
        bytes += "\r\n";
        column = 0;
      }
      bytes += c;
      column = (c == '\r' || c == '\n') ? 0 : column + 1;
    }
    if (lineEnd) {
      bytes += "\r\n";
      column = 0;
    }
    if (const int error = WriteAll(bytes)) return error;
    p.column = column;
    return 0;
  });
}

}  // namespace

void SetPrinterWidth(int width) { P().width = width; }
bool PrintText(std::string_view text) { return SendPiece(text, false); }
bool PrintLineEnd() { return SendPiece("", true); }
int PrinterColumn() { return P().column; }

void ClosePrinter() {
  Printer& p = P();
  if (p.fd >= 0) ::close(p.fd);
  if (p.child > 0) {
    int status = 0;
    while (::waitpid(p.child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  p.fd = -1;
  p.child = -1;
  p.column = 0;
}

namespace detail {
void ResetPrinter() {
  ClosePrinter();
  P() = Printer{};
}
}  // namespace detail

}  // namespace platform
