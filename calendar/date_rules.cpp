/*
 * Checks date and time texts and reports the first part that fails, or nothing when all pass.
 * DateProblem compares the day with a length entry that MonthEntry cuts from a table adjusted for
 * the year, and MonthLength returns the same entry as a number, so both follow one leap rule.
 * ProblemWord then turns the reported problem into a word for the message.
 */
#include "calendar/date_rules.h"

#include <array>

#include "calendar/date_fields.h"
#include "codec/codec.h"
#include "money/money.h"

namespace calendar {
namespace {

constexpr std::string_view kMonthLengths = "312831303130313130313031";
constexpr std::string_view kLeapFebruary = "29";
constexpr int kMonths = 12;

std::int32_t Year(std::string_view date, bool christianEra) {
  // Christian years are moved to the Buddhist era, so the leap test needs only one form.
  return FieldValue(LastChars(date, 4)) + (christianEra ? kBuddhistEraOffset : 0);
}

// The two-digit length entry of a month in the date's year; empty for no month.
std::string MonthEntry(std::string_view date, bool christianEra) {
  const std::int32_t month = FieldValue(Field(date, 4, 2));
  if (month < 1 || month > kMonths) return {};
  std::string table(kMonthLengths);
  // Buddhist years are leap when the next one divides by four: 2551 + 1 = 2552 = 4 * 638.
  // February's entry starts at offset 2. Centuries get no exception, so 1900, which is 2443 here,
  // has 29 days.
  if ((Year(date, christianEra) + 1) % 4 == 0) table.replace(2, 2, kLeapFebruary);
  return table.substr(static_cast<std::size_t>(month - 1) * 2, 2);
}

struct ProblemWords {
  Problem problem;
  std::string_view english;
  std::u8string_view thai;
};

constexpr std::array<ProblemWords, 6> kWords = {{
    {Problem::Month, " MONTH", u8"เดือน"},
    {Problem::Day, " DAY", u8"วัน"},
    {Problem::Year, " YEAR", u8"ปี"},
    {Problem::Hour, "", u8"ชั่วโมง"},
    {Problem::Minute, "", u8"นาที"},
    {Problem::Second, "", u8"วินาที"},
}};

}  // namespace

int MonthLength(std::string_view date, bool christianEra) {
  return FieldValue(MonthEntry(date, christianEra));
}

// Month and day are compared as two-character texts: the day "00" passes, and a month
// "1 " reads as January. A month text in range that is no number ("0A") is refused too.
std::optional<Problem> DateProblem(std::string_view date, bool christianEra) {
  const std::string_view month = Field(date, 4, 2);
  const std::string entry = MonthEntry(date, christianEra);
  // The month is settled first because an empty entry would sort below every day text and be
  // reported as a day problem.
  if (month < "01" || month > "12" || entry.empty()) return Problem::Month;
  const std::string_view day = Field(date, 1, 2);
  // Two-digit texts sort like their numbers, so "28" < "29" refuses the day. A leading 'D' already
  // sorts above the digits; the search catches one in second place, as in "0D".
  if (std::string_view(entry) < day || day.find('D') != std::string_view::npos) return Problem::Day;
  const std::string_view year = LastChars(date, 4);
  // The year is tested before rounding: "0.60" would round to 1 but is refused here.
  if (year.find(' ') != std::string_view::npos || money::NumberValue(year) < 1) return Problem::Year;
  return std::nullopt;
}

std::optional<Problem> TimeProblem(std::string_view time) {
  const std::string_view hour = Field(time, 1, 2);
  const std::string_view second = LastChars(time, 2);
  if (hour == "24" && second == "00") return std::nullopt;
  // "24:01" misses the exception above and is refused here, as "24" sorts after "23".
  if (hour > "23") return Problem::Hour;
  if (Field(time, 4, 2) > "59") return Problem::Minute;
  // In a text without seconds the last two characters are the minutes, so this repeats a test they
  // have already passed.
  if (second > "59") return Problem::Second;
  return std::nullopt;
}

std::string ProblemWord(Problem problem, bool english) {
  for (const ProblemWords& words : kWords) {
    if (words.problem != problem) continue;
    // The time problems have an empty English text and so get their Thai word in either mode.
    return english && !words.english.empty() ? std::string(words.english) : codec::Tis(words.thai);
  }
  return {};
}

}  // namespace calendar
