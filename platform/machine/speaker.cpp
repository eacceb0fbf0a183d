// The PC speaker: tones take their time on the clock and are kept in a log that tests read,
// and in the sound log file when the settings name one.
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/files/system_calls.h"
#include "platform/machine/internal.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"
#include "platform/screen/console_backend.h"

namespace platform {
namespace {

std::vector<Tone>& Log() {
  static std::vector<Tone> log;
  return log;
}

// The sound log file, or -1. Each line goes out in one unbuffered write, so the file is
// complete however the program ends.
int& SoundLogFd() {
  static int fd = -1;
  return fd;
}

// The standard beep lasts about a quarter of a second, as the DOS console's did.
constexpr double kBeepTicks = 4;

// The shortest decimal text that reads back as the same double.
std::string Decimal(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void AppendToSoundLog(const std::string& line) {
  if (SoundLogFd() < 0) return;
  const std::string out = line + '\n';
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = detail::Sys().write(SoundLogFd(), out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk loses the line, not the program
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void Sound(double frequency, double ticks) {
  AppendToSoundLog("tone " + Decimal(frequency) + " " + Decimal(ticks));
  if (!(ticks > 0)) ticks = 0;
  Log().push_back(Tone{frequency, ticks, Timer()});
  detail::ShowScreen(false);
  Idle(ticks / kTicksPerSecond);
}

void Beep() {
  AppendToSoundLog("beep");
  Log().push_back(Tone{-1, kBeepTicks, Timer()});
  detail::ShowScreen(true);
  detail::Backend()->Bell();
  Idle(kBeepTicks / kTicksPerSecond);
}

const std::vector<Tone>& ToneLog() { return Log(); }
void ClearToneLog() { Log().clear(); }

namespace detail {

void ResetSpeaker() { Log().clear(); }

bool OpenSoundLog(const std::string& path, std::string* error) {
  CloseSoundLog();
  if (path.empty()) return true;
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
  SoundLogFd() = Uninterrupted([&] { return Sys().open(path.c_str(), flags, 0666); });
  if (SoundLogFd() >= 0) return true;
  if (error) *error = "PAYROLL_SOUND_LOG: cannot open \"" + path + "\": " + std::strerror(errno);
  return false;
}

void CloseSoundLog() {
  if (SoundLogFd() >= 0) Sys().close(SoundLogFd());
  SoundLogFd() = -1;
}

}  // namespace detail
}  // namespace platform
