// Reading the fields of date and time texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace calendar {

// Characters `position` (from 1) onward, at most `length` of them; what the text lacks
// is simply not there.
std::string_view Field(std::string_view text, std::size_t position, std::size_t length);
std::string_view LastChars(std::string_view text, std::size_t n);
// The number value of a field (money::NumberValue) rounded to a whole number, a half
// going to the even one as in the suite's integer variables. Values no date means, such
// as "9E99", are held within +-99999 so that the day count stays in range.
std::int32_t FieldValue(std::string_view field);

struct DateValues {
  std::int32_t day, month, year;
};
// Day from characters 1-2, month from 4-5, year from the last four characters.
DateValues ReadDate(std::string_view date);

// Whole days counted from the calendar's origin for a Christian-era date; the Julian Day
// Number is this count + 1720982.
std::int32_t DayCount(const DateValues& christianDate);

inline constexpr std::int32_t kBuddhistEraOffset = 543;

}  // namespace calendar
