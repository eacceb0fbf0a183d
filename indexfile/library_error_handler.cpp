// The library's error trap: a file locked by another workstation is waited for with the
// " Please Wait ! " notice and, after six attempts in a row, the operator's choice between
// another try and giving up; any other failure shows its number and asks for a retry or
// the end of the program.
#include <algorithm>
#include <string>

#include "codec/codec.h"
#include "console/console.h"
#include "indexfile/indexfile.h"
#include "indexfile/notice_line.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace indexfile {
namespace {

constexpr int kLockConflict = 70;
constexpr float kAttemptsBeforePrompt = 6;
void ErrorAlarm() {
  constexpr std::pair<double, double> kTones[] = {{3000, 2}, {2000, 1}, {0, 5}, {3000, 2}};
  for (const auto& [frequency, ticks] : kTones) platform::Sound(frequency, ticks);
}

// R (either case) or Esc; true for R.
bool ChoosesRetry() {
  float position = 0;
  std::string key;
  console::ChooseKey("r", position, key);
  return position == 1;
}

platform::TrapAnswer LockConflict() {
  detail::OverRow25(5, 15, {{5, " Please Wait ! ", 9, 2}}, [] { console::ToneSignal(1); });
  LockRetryCount() += 1;
  if (LockRetryCount() < kAttemptsBeforePrompt) return platform::TrapAnswer::Retry;
  ErrorAlarm();
  bool retry = false;
  detail::OverRow25(5, 45,
          {{5, codec::Tis(u8" ระบบแฟ้มงานถูกใช้อยู่ : กด [R]etry "), 10, 12}, {34, "R", 15, 12}},
          [&] { retry = ChoosesRetry(); });
  if (retry) return platform::TrapAnswer::Retry;
  LockRetryCount() = 99;
  return platform::TrapAnswer::Skip;
}

platform::TrapAnswer OtherFailure(int error) {
  ErrorAlarm();
  bool retry = false;
  constexpr std::int16_t kColumn = 15;
  std::string text = codec::Tis(u8"  มีสิ่งผิดปกติ หมายเลข ") + " " + std::to_string(error) + " " +
                     codec::Tis(u8": กด [R]etry / Esc = หยุดการทำงาน ");
  // The prompt is longer than the 51 cells the suite saved for it: every cell it covers is
  // put back, and it stops at the end of the row, where it would wrap and scroll the screen.
  text.resize(std::min<std::size_t>(text.size(), platform::kCols - kColumn + 1));
  const float length = std::max(50.0f, static_cast<float>(text.size()) - 1);
  detail::OverRow25(kColumn, length, {{kColumn, text, 8, 12}}, [&] { retry = ChoosesRetry(); });
  return retry ? platform::TrapAnswer::Retry : platform::TrapAnswer::End;
}

}  // namespace

float& LockRetryCount() {
  static float count = 0;
  return count;
}

platform::TrapAnswer LibraryErrorHandler(int error) {
  return error == kLockConflict ? LockConflict() : OtherFailure(error);
}

}  // namespace indexfile
