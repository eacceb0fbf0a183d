// The terminal front end: the screen drawn on the terminal the program runs in, the keys
// read from it.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>

#include "platform/screen/console_backend.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/renderer.h"
#include "platform/files/system_calls.h"
#include "platform/screen/terminal_mode.h"
#include "platform/screen/terminal_profile.h"
#include "platform/screen/screen.h"

namespace platform::detail {
namespace {

using Clock = std::chrono::steady_clock;

// A program that redraws all the time is shown at most this often.
constexpr double kFrameSeconds = 0.02;
// While the window is too small its size is looked at again at least this often (a resize
// also ends the wait at once).
constexpr int kWindowCheckMilliseconds = 200;

double SecondsSince(Clock::time_point then) {
  return std::chrono::duration<double>(Clock::now() - then).count();
}

class TerminalBackend final : public ConsoleBackend {
 public:
  explicit TerminalBackend(TerminalProfile terminal) : terminal_(std::move(terminal)) {}
  ~TerminalBackend() override { Shutdown(); }
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Show(const std::uint8_t* cells, int cursorRow, int cursorColumn, bool force) override {
    if (closed_) return;
    std::copy(cells, cells + kTextMemorySize, latest_.cells.begin());
    latest_.cursorRow = cursorRow;
    latest_.cursorColumn = cursorColumn;
    pending_ = true;
    FollowWindow();
    if (pending_ && (force || SecondsSince(lastDraw_) >= kFrameSeconds)) Draw();
  }

  std::optional<std::string> ReadKey(double timeoutSeconds) override {
    if (closed_) return std::string();
    const Clock::time_point start = Clock::now();
    for (;;) {
      ReadAvailable();
      // No key will ever come from a terminal that hung up.
      if (gone_ && input_.empty() && keys_.empty()) return std::nullopt;
      FollowWindow();
      DecodedKeys decoded = DecodeKeys(input_, SecondsSince(lastByte_), terminal_.keys);
      input_ = std::move(decoded.rest);
      keys_.insert(keys_.end(), decoded.keys.begin(), decoded.keys.end());
      if (!keys_.empty()) {
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        return key;
      }
      if (pending_ && SecondsSince(lastDraw_) >= kFrameSeconds) Draw();
      double wait = timeoutSeconds - SecondsSince(start);
      if (wait <= 0) return std::string();
      if (!input_.empty()) wait = std::min(wait, kEscTimeout - SecondsSince(lastByte_));
      if (pending_) wait = std::min(wait, kFrameSeconds - SecondsSince(lastDraw_));
      pollfd in{STDIN_FILENO, POLLIN, 0};
      Sys().poll(&in, 1, static_cast<int>(std::ceil(std::max(wait, 0.0) * 1000)));
    }
  }

  void Bell() override {
    if (!closed_) Write("\a");
  }

  void Shutdown() override {
    if (closed_) return;
    closed_ = true;
    LeaveTerminalMode();
  }

  bool Open(std::string* error) {
    closed_ = !EnterTerminalMode(terminal_, error);
    return !closed_;
  }

 private:
  // After a resize, or a return from being stopped, the screen is drawn again in full; a
  // window too small for it makes the program wait where it is until it is large enough.
  void FollowWindow() {
    if (TakeRedrawRequest()) {
      fullRedraw_ = true;
      terminal_.size = ReadWindowSize();
    }
    if (!HoldsTheScreen(terminal_.size)) WaitForRoom();
    if (fullRedraw_ && (shown_ || pending_)) Draw();
  }

  // Shows the size needed and the size the window has, until it is made large enough or
  // the terminal hangs up. Keys typed meanwhile are read and wait for the program.
  void WaitForRoom() {
    std::optional<TerminalSize> noticed;
    while (!HoldsTheScreen(terminal_.size) && !gone_) {
      if (noticed != terminal_.size) Write(RenderSizeNotice(terminal_.size));
      noticed = terminal_.size;
      pollfd in{STDIN_FILENO, POLLIN, 0};
      Sys().poll(&in, 1, kWindowCheckMilliseconds);
      ReadAvailable();
      if (TakeRedrawRequest()) noticed.reset();
      terminal_.size = ReadWindowSize();
    }
    fullRedraw_ = true;
  }

  void Draw() {
    Write(RenderFrame(shown_ && !fullRedraw_ ? &*shown_ : nullptr, latest_, terminal_));
    shown_ = latest_;
    pending_ = false;
    fullRedraw_ = false;
    lastDraw_ = Clock::now();
  }

  // One frame in one write; a terminal that takes it in parts gets the rest after.
  static void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = Sys().write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        Sys().poll(&out, 1, 100);
        continue;
      }
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Takes in what the terminal has sent; notes when it has gone away.
  void ReadAvailable() {
    char buffer[4096];
    for (;;) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (Sys().poll(&in, 1, 0) <= 0) return;
      ssize_t n = (in.revents & POLLIN) ? Sys().read(STDIN_FILENO, buffer, sizeof buffer) : 0;
      if (n > 0) {
        input_.append(buffer, static_cast<std::size_t>(n));
        lastByte_ = Clock::now();
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      gone_ = n < 0 || (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      return;
    }
  }

  TerminalProfile terminal_;
  bool closed_ = true;
  bool gone_ = false;
  Frame latest_;
  std::optional<Frame> shown_;
  bool pending_ = false;
  bool fullRedraw_ = false;  // the terminal's contents are unknown (resized, continued)
  Clock::time_point lastDraw_{};
  Clock::time_point lastByte_{};
  std::string input_;
  std::deque<std::string> keys_;
};

}  // namespace

std::unique_ptr<ConsoleBackend> MakeTerminalBackend(std::string* error) {
  TerminalProfile terminal = ReadTerminalProfile();
  if (std::string refusal = CodesetRefusal(terminal); !refusal.empty()) {
    if (error) *error = refusal;
    return nullptr;
  }
  auto backend = std::make_unique<TerminalBackend>(std::move(terminal));
  if (!backend->Open(error)) return nullptr;
  return backend;
}

}  // namespace platform::detail
