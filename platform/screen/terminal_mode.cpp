#include "platform/screen/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

namespace platform::detail {
namespace {

// No automatic wrap (the bottom-right cell must not scroll) and a clear screen; on
// xterm-like terminals also modifyOtherKeys level 1 and Alt sending Esc, each saved first;
// the alternate screen where there is one.
constexpr std::string_view kEnterAlternate = "\x1b[?1049h";
constexpr std::string_view kEnter = "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kEnterXterm = "\x1b[>4;1m\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kLeaveXterm = "\x1b[>4m\x1b[?1036r";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?7h\x1b[?25h";
constexpr std::string_view kLeaveAlternate = "\x1b[?1049l";
// Without an alternate screen the program's screen is cleared instead.
constexpr std::string_view kLeaveCleared = "\x1b[0m\x1b[H\x1b[2J";

// The signals that end or stop the program. The suspend key reaches the program as a key;
// these come from outside or from a crash.
constexpr std::array<int, 9> kSignals = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,
                                         SIGABRT, SIGBUS, SIGFPE, SIGTSTP};

// Everything the signal handlers touch is set up before they are installed.
struct ModeState {
  int users = 0;
  termios saved{};
  termios raw{};
  std::array<char, 128> enter{};
  std::size_t enterLength = 0;
  std::array<char, 128> leave{};
  std::size_t leaveLength = 0;
  volatile std::sig_atomic_t active = 0;
  volatile std::sig_atomic_t redraw = 0;
  std::array<struct sigaction, 64> previous{};
  struct sigaction previousWinch {};
};

ModeState state;

void Append(std::array<char, 128>& buffer, std::size_t& length, std::string_view text) {
  std::memcpy(buffer.data() + length, text.data(), text.size());
  length += text.size();
}

// Async-signal-safe: write and tcsetattr only, called straight (not through the system-call
// table, which a test may have replaced with code that is not).
void WriteAll(const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void Apply() {
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &state.raw);
  WriteAll(state.enter.data(), state.enterLength);
  state.active = 1;
}

void Restore() {
  if (!state.active) return;
  state.active = 0;
  WriteAll(state.leave.data(), state.leaveLength);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &state.saved);
}

// Gives the terminal back, lets the signal do what it did before (end the program, stop
// it, or call a handler of its own), and takes the terminal again if the program goes on.
void OnSignal(int signal) {
  int savedErrno = errno;
  bool wasActive = state.active != 0;
  Restore();
  struct sigaction ours {};
  ::sigaction(signal, &state.previous[signal], &ours);
  ::raise(signal);
  ::sigaction(signal, &ours, nullptr);
  if (wasActive) {
    Apply();
    state.redraw = 1;
  }
  errno = savedErrno;
}

void OnWindowChange(int) { state.redraw = 1; }

void Install(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, previous);
}

}  // namespace

bool EnterTerminalMode(const TerminalProfile& terminal, std::string* error) {
  if (state.users > 0) {
    ++state.users;
    return true;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    if (error) *error = "the terminal console needs standard input and output on a terminal";
    return false;
  }
  if (::tcgetattr(STDIN_FILENO, &state.saved) != 0) {
    if (error) *error = std::string("cannot read the terminal settings: ") + std::strerror(errno);
    return false;
  }
  state.raw = state.saved;
  state.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR |
                                               IGNCR | ICRNL | IXON | IXOFF);
  state.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  state.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  state.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  state.raw.c_cflag |= CS8;
  state.raw.c_cc[VMIN] = 0;
  state.raw.c_cc[VTIME] = 0;

  state.enterLength = state.leaveLength = 0;
  if (terminal.alternateScreen) Append(state.enter, state.enterLength, kEnterAlternate);
  Append(state.enter, state.enterLength, kEnter);
  if (terminal.xtermKeys) Append(state.enter, state.enterLength, kEnterXterm);
  if (terminal.xtermKeys) Append(state.leave, state.leaveLength, kLeaveXterm);
  if (!terminal.alternateScreen) Append(state.leave, state.leaveLength, kLeaveCleared);
  Append(state.leave, state.leaveLength, kLeave);
  if (terminal.alternateScreen) Append(state.leave, state.leaveLength, kLeaveAlternate);

  for (int signal : kSignals) {
    Install(signal, OnSignal, SA_NODEFER, &state.previous[signal]);
    // A signal the program was started to ignore stays ignored.
    if (state.previous[signal].sa_handler == SIG_IGN) ::sigaction(signal, &state.previous[signal], nullptr);
  }
  Install(SIGWINCH, OnWindowChange, 0, &state.previousWinch);
  state.users = 1;
  state.redraw = 0;
  Apply();
  return true;
}

void LeaveTerminalMode() {
  if (state.users == 0 || --state.users > 0) return;
  Restore();
  for (int signal : kSignals) ::sigaction(signal, &state.previous[signal], nullptr);
  ::sigaction(SIGWINCH, &state.previousWinch, nullptr);
}

bool TakeRedrawRequest() {
  if (!state.redraw) return false;
  state.redraw = 0;
  return true;
}

}  // namespace platform::detail
