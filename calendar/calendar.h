// The suite's dates and times: "DD-MM-YYYY" texts with the year in the Buddhist era
// (Christian year + 543) unless an era argument says otherwise, and "HH:MM" or
// "HH:MM:SS" times. The checks compare the two-character fields as text, as every
// program of the suite does, and report a refused input through the mode value 99.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calendar {

// Mode 999: the mode value becomes the length of the date's month (0 for a month that is
// not 01 to 12); nothing is checked or shown.
// Mode 2: checks a Christian-era date with English messages; any other mode a Buddhist-era
// date with Thai messages. A refused date flashes the first problem (month, day, year) at
// the row and column and sets the mode value to 99; a valid one leaves it as it was.
// A Buddhist year y is a leap year when y + 1 is a multiple of 4, without exception.
void CheckDate(std::string_view date, std::int16_t row, std::int16_t column, float& mode);

// Sets the mode value to 0 when the time is valid (24:00 included); otherwise flashes the
// first problem (hour, minute, second) in Thai and sets it to 99.
void CheckTime(std::string_view time, std::int16_t row, std::int16_t column, float& mode);

// A serial day count equal to the Julian Day Number for dates from 1 March 1900 to
// 28 February 2100; era flag 1 means a Buddhist-era year, anything else Christian.
float DayNumber(std::string_view date, double era);

// The day number of `second` minus that of `first`.
float DaysBetween(std::string_view first, std::string_view second, double era);

// Today's date from the system clock, with the Buddhist-era year.
std::string TodayText();

// The date spelled out in 15 characters: day name, two-digit day, a blank, month name and
// the year as typed, e.g. "Sun03 Jan. 2010". Language 2 reads a Christian year and gives
// English names; any other language a Buddhist year and Thai names. The day name is also
// stored in `dayName`, and `language` is overwritten with the weekday (0 Sunday .. 6).
std::string DateLongText(std::string_view date, std::int16_t& language, std::string& dayName);

}  // namespace calendar
