// The clock: the time of day and the date, real or virtual. Times are kept as seconds on a
// civil (local, time-zone free) scale counted from 1970-01-01 00:00:00.
#include <time.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/machine/internal.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"

namespace platform {
namespace {

// The current time is startCivil plus what has passed since: `waited` for the virtual clock, which
// moves only in Pause, or the steady clock's distance from startReal for a real one.
struct Clock {
  ClockKind kind = ClockKind::Virtual;
  double startCivil = 0;  // civil seconds at Start
  std::chrono::steady_clock::time_point startReal{};
  double waited = 0;  // virtual seconds waited since Start
};

Clock& TheClock() {
  static Clock clock;
  return clock;
}

// Days from 1970-01-01 of a Gregorian date (H. Hinnant's days_from_civil).
long DaysFromCivil(long y, long m, long d) {
  // January and February count as the end of the year before, so that a leap day is the last day
  // of its year. 1970-01-01 becomes day 306 of 1969, and the sum below 719468 - 719468 = 0.
  y -= m <= 2;
  // Division truncates towards zero, so a negative year is shifted by 399 to round down to its era
  // of 400 years.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: day 0 gives era 4, year 369 of it and month 10 counted from March,
// which is 1970-01-01.
void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

double CivilSeconds(const DateTime& t) {
  return static_cast<double>(DaysFromCivil(t.year, t.month, t.day)) * 86400.0 +
         t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

double SystemCivilNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  const DateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
  return CivilSeconds(t) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Real time is measured on the steady clock, so setting the system's clock during a run does not
// make it jump.
double CivilNow() {
  const Clock& c = TheClock();
  if (c.kind == ClockKind::Virtual) return c.startCivil + c.waited;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - c.startReal;
  return c.startCivil + elapsed.count();
}

}  // namespace

double Timer() {
  const double now = CivilNow();
  double t = std::fmod(now, 86400.0);
  // fmod keeps the sign of its first operand: one second before 1970 gives -1, which becomes
  // 86399.
  if (t < 0) t += 86400.0;
  return t;
}

DateTime Now() {
  const double now = std::floor(CivilNow());
  // Rounding down keeps `rest` within 0 to 86399 before 1970 too: -1 is day -1 and 86399 seconds,
  // 1969-12-31 23:59:59.
  const long days = static_cast<long>(std::floor(now / 86400.0));
  const long rest = static_cast<long>(now - static_cast<double>(days) * 86400.0);
  DateTime t{};
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

void Idle(double seconds) {
  detail::ShowScreen(false);  // a frame held back by the frame rate shows during the wait
  detail::Pause(seconds);
}

namespace detail {

// Only differences between two readings mean anything, and StartClock sets the virtual scale back
// to 0.
double SteadySeconds() {
  if (TheClock().kind == ClockKind::Virtual) return TheClock().waited;
  const std::chrono::duration<double> since = std::chrono::steady_clock::now().time_since_epoch();
  return since.count();
}

void Pause(double seconds) {
  // Written as a negation so that a NaN returns here as well, instead of spoiling `waited` for
  // good.
  if (!(seconds > 0)) return;
  if (TheClock().kind == ClockKind::Virtual) {
    TheClock().waited += seconds;
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void StartClock(const Settings& settings) {
  Clock& c = TheClock();
  c.kind = settings.clock;
  // A start time given in the settings applies to both kinds of clock; a real one runs on from it.
  c.startCivil = settings.now ? CivilSeconds(*settings.now) : SystemCivilNow();
  c.startReal = std::chrono::steady_clock::now();
  c.waited = 0;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
  // YYYY-MM-DD hh:mm:ss
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  // Takes digits only, so a sign or a blank within a field is refused.
  auto number = [&](std::size_t at, std::size_t width, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + width; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  DateTime t{};
  if (!number(0, 4, t.year) || !number(5, 2, t.month) || !number(8, 2, t.day) ||
      !number(11, 2, t.hour) || !number(14, 2, t.minute) || !number(17, 2, t.second)) {
    return std::nullopt;
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  int y = 0, m = 0, d = 0;  // the day must exist in that month
  // A day past the month's end comes back as another date: 2023-02-30 returns as 2023-03-02 and is
  // refused.
  CivilFromDays(DaysFromCivil(t.year, t.month, t.day), y, m, d);
  if (y != t.year || m != t.month || d != t.day) return std::nullopt;
  return t;
}

}  // namespace detail
}  // namespace platform
