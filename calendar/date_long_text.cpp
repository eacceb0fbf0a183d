/*
 * Spells a date out as day name, two-digit day, month name and year. The language argument carries
 * data both ways: 2 selects English names and Christian years, anything else Thai names and
 * Buddhist years, and on return it holds the weekday from 0 to 6. A caller must therefore set it
 * again before each call.
 */
#include <cstdio>

#include "calendar/calendar.h"
#include "calendar/date_fields.h"
#include "codec/codec.h"

namespace calendar {
namespace {

constexpr std::int16_t kEnglish = 2;
constexpr std::size_t kDayNameWidth = 3;
constexpr std::size_t kMonthNameWidth = 5;

// Slot widths count stored bytes: a Thai vowel mark is a character of its own.
struct NameTables {
  std::string days;
  std::string months;
};

const NameTables& Names(bool english) {
  // Both tables are built once, on first use, so the returned reference stays valid. The Thai
  // names are converted before they are cut because the slots count TIS-620 bytes, and a Thai
  // letter takes three bytes in UTF-8.
  static const NameTables kEnglishNames{
      "SunMonTueWedThuFriSat", "Jan. Feb. Mar. Apr. May. Jun. Jul. Aug. Sep. Oct. Nov. Dec. "};
  static const NameTables kThaiNames{
      codec::Tis(u8"อา.จ. อ. พ. พฤ.ศ. ส. "),
      codec::Tis(u8"ม.ค. ก.พ. มี.ค.เม.ย.พ.ค. มิ.ย.ก.ค. ส.ค. ก.ย. ต.ค. พ.ย. ธ.ค. ")};
  return english ? kEnglishNames : kThaiNames;
}

}  // namespace

std::string DateLongText(std::string_view date, std::int16_t& language, std::string& dayName) {
  const bool english = language == kEnglish;
  DateValues values = ReadDate(date);
  if (!english) values.year -= kBuddhistEraOffset;
  // 0 is Sunday; kept in 0..6 for dates before the count's origin as well.
  const std::int32_t weekday = ((DayCount(values) + 5) % 7 + 7) % 7;

  const NameTables& names = Names(english);
  // Weekday 2 starts at byte 6 and gives "Tue"; 03-01-2010 gives weekday 0 and "Sun".
  dayName = names.days.substr(static_cast<std::size_t>(weekday) * kDayNameWidth, kDayNameWidth);
  // A month outside 1 to 12 becomes five blanks, so the parts after it keep their columns and
  // substr never starts outside the table.
  const std::string monthName =
      values.month >= 1 && values.month <= 12
          ? names.months.substr(static_cast<std::size_t>(values.month - 1) * kMonthNameWidth,
                                kMonthNameWidth)
          : std::string(kMonthNameWidth, ' ');
  language = static_cast<std::int16_t>(weekday);

  char day[16];
  std::snprintf(day, sizeof day, "%02d", values.day);
  // The year is copied from the text, since values.year has already lost 543 in the Thai case.
  return dayName + day + " " + monthName + std::string(Field(date, 7, 4));
}

}  // namespace calendar
