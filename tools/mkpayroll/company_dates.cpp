/*
 * Converts Buddhist-era dates to serial day numbers and back, and derives month lengths from the
 * difference of two serials, so leap years need no table. Both directions count years from March,
 * which puts the leap day last.
 */
#include "tools/mkpayroll/company_dates.h"

#include <cstdio>

namespace mkpayroll {
namespace {

constexpr int kBuddhistEraOffset = 543;

}  // namespace

// The proleptic Gregorian day count of H. Hinnant's civil calendar algorithms.
int Serial(Date date) {
  int y = date.year - kBuddhistEraOffset;
  const int m = date.month;
  // January and February belong to the year before: 1 January 2513 becomes 1970, then 1969, with
  // day 306 of that year, and ends as serial 0.
  y -= m <= 2 ? 1 : 0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

Date FromSerial(int serial) {
  const int z = serial + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int dayOfEra = z - era * 146097;
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int mp = (5 * dayOfYear + 2) / 153;
  const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  const int year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return Date{year + kBuddhistEraOffset, month, day};
}

int DaysInMonth(int year, int month) {
  // December is measured against January of the next year.
  const int next = month == 12 ? Serial(Date{year + 1, 1, 1}) : Serial(Date{year, month + 1, 1});
  return next - Serial(Date{year, month, 1});
}

Date LastDayOf(int year, int month) { return Date{year, month, DaysInMonth(year, month)}; }

std::string DateText(Date date) {
  char text[16];
  // The remainders hold non-negative fields to their widths, ten characters in all.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.day % 100, date.month % 100,
                date.year % 10000);
  return text;
}

}  // namespace mkpayroll
