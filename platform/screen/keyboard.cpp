// Keys one at a time, without echo; a key that was looked at but not taken waits in
// `pending` until it is read.
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"
#include "platform/screen/console_backend.h"
#include "platform/screen/screen.h"
#include "platform/screen/start.h"

namespace platform {
namespace {

struct Keyboard {
  std::optional<std::string> pending;
  // A headless program that only polls would never come to a wait once the script ran
  // out; this many empty polls in a row count as waiting for a key.
  long emptyPolls = 0;
};

constexpr long kPollsThatMeanWaiting = 100000;
constexpr double kWaitSlice = 0.05;

Keyboard& KeyboardState() {
  static Keyboard keyboard;
  return keyboard;
}

// Looks for a key without waiting; false when none is there.
bool Poll() {
  Keyboard& k = KeyboardState();
  if (k.pending) return true;
  const auto key = detail::Backend()->ReadKey(0);
  if (!key) {
    if (++k.emptyPolls >= kPollsThatMeanWaiting) EndProgram(3);
    return false;
  }
  if (key->empty()) return false;
  k.emptyPolls = 0;
  k.pending = *key;
  return true;
}

}  // namespace

std::string InKey() {
  detail::ShowScreen(false);
  if (!Poll()) return "";
  std::string key = std::move(*KeyboardState().pending);
  KeyboardState().pending.reset();
  return key;
}

bool KeyWaiting() {
  detail::ShowScreen(false);
  return Poll();
}

std::string WaitKey() {
  detail::ShowScreen(true);
  Keyboard& k = KeyboardState();
  while (!k.pending) {
    const auto key = detail::Backend()->ReadKey(kWaitSlice);
    if (!key) EndProgram(3);
    if (!key->empty()) k.pending = *key;
  }
  k.emptyPolls = 0;
  std::string key = std::move(*k.pending);
  k.pending.reset();
  return key;
}

namespace detail {
void ResetKeyboard() { KeyboardState() = Keyboard{}; }
}  // namespace detail

}  // namespace platform
