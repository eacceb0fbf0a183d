// Tones, the flashed message line and the key-choice prompt.
#include <algorithm>

#include "codec/codec.h"
#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace console {
namespace {

constexpr double kSecondsPerDay = 86400;

// Waits `seconds` on the time of day, across midnight too: midnight is seen as the time
// of day going back, however far one wait overshoots it.
void PauseOnTimeOfDay(double seconds) {
  double last = platform::Timer();
  const double target = last + seconds;
  double midnights = 0;  // seconds added for each midnight passed
  for (;;) {
    const double now = platform::Timer();
    if (now < last) midnights += kSecondsPerDay;
    last = now;
    const double remaining = target - (now + midnights);
    if (!(remaining > 0)) return;
    // One wait never passes more than one midnight, so none is missed.
    platform::Idle(std::max(std::min(remaining, kSecondsPerDay - now), 1e-6));
  }
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

void ToneSignal(float pauseSeconds) {
  platform::Sound(200, 2);
  PauseOnTimeOfDay(pauseSeconds / 2.0f);
  platform::Sound(300, 2);
}

void FlashMessage(std::string_view text, std::int16_t row, std::int16_t column,
                  float& languageSwitch) {
  platform::Beep();
  const std::string message = languageSwitch == 2
                                  ? std::string(text) + " ERROR "
                                  : codec::Tis(u8" กรุณา KEY ") + std::string(text) + codec::Tis(u8"ใหม่ ");
  const auto width = static_cast<std::int16_t>(message.size() + 2);
  const std::int16_t start = column + width + 8 > 79 ? 1 : column;
  std::string saved;
  ScreenRun(row, start, width, 0, saved);
  platform::Color(0, 7);  // the library's own colours, not the report's colour rule
  platform::Locate(row, start);
  // The line end only moves the cursor, which the restore sets anyway; on the bottom row
  // it would scroll the whole screen, and the restore would not bring that back.
  platform::Print(message, row < platform::kRows);
  ToneSignal(1);
  ScreenRun(row, start, width, 1, saved);
  languageSwitch = 99;
  platform::Color(7, 0);
}

void ChooseKey(std::string_view allowed, float& position, std::string& key) {
  const bool functionKeys = key == "F" || key == "f";
  const std::string choices = Upper(allowed) + '\x1b';
  for (;;) {
    key = platform::WaitKey();
    const std::size_t at = choices.find(Upper(key));
    position = at == std::string::npos ? 0.0f : static_cast<float>(at + 1);
    if (position != 0 || (functionKeys && key.size() == 2)) return;
  }
}

}  // namespace console
