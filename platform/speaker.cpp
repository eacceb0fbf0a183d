// The PC speaker: tones take their time on the clock and are kept in a log that tests read.
#include "platform/internal.h"

namespace platform {
namespace {

std::vector<Tone>& Log() {
  static std::vector<Tone> log;
  return log;
}

// The standard beep lasts about a quarter of a second, as the DOS console's did.
constexpr double kBeepTicks = 4;

}  // namespace

void Sound(double frequency, double ticks) {
  if (!(ticks > 0)) ticks = 0;
  Log().push_back(Tone{frequency, ticks, Timer()});
  detail::ShowScreen(false);
  Idle(ticks / kTicksPerSecond);
}

void Beep() {
  Log().push_back(Tone{-1, kBeepTicks, Timer()});
  detail::ShowScreen(true);
  detail::Backend()->Bell();
  Idle(kBeepTicks / kTicksPerSecond);
}

const std::vector<Tone>& ToneLog() { return Log(); }
void ClearToneLog() { Log().clear(); }

namespace detail {
void ResetSpeaker() { Log().clear(); }
}  // namespace detail

}  // namespace platform
