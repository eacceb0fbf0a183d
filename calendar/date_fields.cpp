/*
 * Cuts day, month and year out of fixed places in a text and turns them into one running day
 * count. ReadDate passes every field through FieldValue, whose limits keep the later products and
 * sums well inside 32 bits.
 */
#include "calendar/date_fields.h"

#include <algorithm>
#include <cmath>

#include "money/money.h"

namespace calendar {
namespace {

constexpr double kFieldLimit = 99999;

}  // namespace

std::string_view Field(std::string_view text, std::size_t position, std::size_t length) {
  // Positions start at 1. This also catches an empty text, and it keeps substr from throwing when
  // the start lies past the end.
  if (position < 1 || position > text.size()) return {};
  return text.substr(position - 1, length);
}

std::string_view LastChars(std::string_view text, std::size_t n) {
  return n >= text.size() ? text : text.substr(text.size() - n);
}

std::int32_t FieldValue(std::string_view field) {
  const double value = std::nearbyint(money::NumberValue(field));
  // The clamp must come before the cast, because converting a double outside the integer's range
  // is undefined.
  return static_cast<std::int32_t>(std::clamp(value, -kFieldLimit, kFieldLimit));
}

DateValues ReadDate(std::string_view date) {
  return {FieldValue(Field(date, 1, 2)), FieldValue(Field(date, 4, 2)),
          FieldValue(LastChars(date, 4))};
}

// The suite's day count keeps its constants in single precision (30.6001 is 30.6000996);
// the products stay exact for every four-digit year.
std::int32_t DayCount(const DateValues& date) {
  // January and February count as months 14 and 15 of the year before, which puts the leap day at
  // the end of a counted year. For 01-01-2000 the year is 1999 and the month 14: 730134 + 428 + 1
  // = 730563.
  const bool early = date.month == 1 || date.month == 2;
  const std::int32_t year = early ? date.year - 1 : date.year;
  const std::int32_t month = early ? date.month + 13 : date.month + 1;
  const float years = 365.25f * static_cast<float>(year);
  const float months = 30.6001f * static_cast<float>(month);
  // floor, unlike a plain cast, also rounds down for years below zero: year -1 gives -366, not
  // -365.
  return static_cast<std::int32_t>(std::floor(years)) +
         static_cast<std::int32_t>(std::floor(months)) + date.day;
}

}  // namespace calendar
