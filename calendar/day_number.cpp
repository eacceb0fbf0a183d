/*
 * Turns date texts into day numbers by way of the Christian year, and writes the platform clock's
 * date as a Buddhist-era text.
 */
#include <cstdio>

#include "calendar/calendar.h"
#include "calendar/date_fields.h"
#include "platform/machine/machine.h"

namespace calendar {
namespace {

constexpr std::int32_t kJulianDayOffset = 1720982;
constexpr double kBuddhistEraFlag = 1;

}  // namespace

float DayNumber(std::string_view date, double era) {
  DateValues values = ReadDate(date);
  if (era == kBuddhistEraFlag) values.year -= kBuddhistEraOffset;
  // Day numbers of present-day dates, about 2.4 million, lie below 2^24, so a float holds them
  // exactly.
  return static_cast<float>(DayCount(values) + kJulianDayOffset);
}

float DaysBetween(std::string_view first, std::string_view second, double era) {
  return DayNumber(second, era) - DayNumber(first, era);
}

std::string TodayText() {
  const platform::DateTime now = platform::Now();
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%d", now.day, now.month,
                now.year + kBuddhistEraOffset);
  return text;
}

}  // namespace calendar
