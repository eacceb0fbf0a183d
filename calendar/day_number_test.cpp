/*
 * Tests day numbers, differences, spelled-out dates and today's text. A table of known values
 * fixes the count at single dates, and a walk through two centuries then shows that it rises by
 * one each day. Only the test of today's date starts the platform, since it needs a set clock.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "calendar/calendar.h"
#include "codec/codec.h"
#include "platform/machine/machine.h"

namespace {

std::string DateText(int day, int month, int year) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", day, month, year);
  return text;
}

TEST(DayNumber, IsTheJulianDayNumber) {
  struct Case {
    const char* date;
    double era;
    float number;
  } cases[] = {
      {"01-01-2543", 1, 2451545}, {"01-01-2000", 0, 2451545}, {"01-01-2000", 2, 2451545},
      {"01-03-1900", 2, 2415080}, {"28-02-2100", 2, 2488128}, {"01-03-2553", 1, 2455257},
      // fields are number values rounded to whole numbers
      {".9-01-2543", 1, 2451545}, {"01-01-2E03", 2, 2451545}, {"01-1.-2543", 1, 2451545},
  };
  // Eras 0 and 2 both mean a Christian year. The odd fields round to plain ones: ".9" to 1 and
  // "2E03" to 2000.
  for (const auto& c : cases) EXPECT_EQ(calendar::DayNumber(c.date, c.era), c.number) << c.date;
}

TEST(DayNumber, CountsEveryDayFromMarch1900ToFebruary2100) {
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The start comes from DayNumber itself, so the loop proves only the steps; the table above
  // fixes this date at 2415080.
  float expected = calendar::DayNumber("01-03-1900", 2);
  for (int year = 1900, month = 3, day = 1; !(year == 2100 && month == 3);) {
    const std::string date = DateText(day, month, year);
    ASSERT_EQ(calendar::DayNumber(date, 2), expected) << date;
    // The same day with its year 543 higher must give the same number under era flag 1.
    ASSERT_EQ(calendar::DayNumber(DateText(day, month, year + 543), 1), expected) << date;
    expected += 1;
    // In February 2000 the limit is 28 + 1, so day 29 is visited before the month turns.
    if (++day > lengths[month - 1] + (month == 2 && leap(year) ? 1 : 0)) {
      day = 1;
      if (++month > 12) month = 1, ++year;
    }
  }
}

TEST(DaysBetween, IsSignedByTheOrderOfTheDates) {
  // 31 days of January and 28 of February make 59; the leap year 2008 below gives 60.
  EXPECT_EQ(calendar::DaysBetween("01-01-2553", "01-03-2553", 1), 59);
  EXPECT_EQ(calendar::DaysBetween("01-03-2553", "01-01-2553", 1), -59);
  EXPECT_EQ(calendar::DaysBetween("01-01-2008", "01-03-2008", 2), 60);
}

TEST(DateLongText, SpellsTheDateOutInThaiAndEnglish) {
  struct Case {
    const char* date;
    std::int16_t language;
    std::u8string text;
    std::u8string dayName;
    std::int16_t weekday;
  } cases[] = {
      {"03-01-2553", 1, u8"อา.03 ม.ค. 2553", u8"อา.", 0},
      {"03-01-2010", 2, u8"Sun03 Jan. 2010", u8"Sun", 0},
      {"15-06-2553", 0, u8"อ. 15 มิ.ย.2553", u8"อ. ", 2},
      {"29-02-2008", 2, u8"Fri29 Feb. 2008", u8"Fri", 5},
      {"04-12-2553", 7, u8"ส. 04 ธ.ค. 2553", u8"ส. ", 6},
  };
  for (const auto& c : cases) {
    // The call overwrites its language argument with the weekday, so it gets a copy.
    std::int16_t language = c.language;
    std::string dayName;
    const std::string text = calendar::DateLongText(c.date, language, dayName);
    EXPECT_EQ(text, codec::Tis(c.text)) << c.date;
    EXPECT_EQ(text.size(), 15u) << c.date;
    EXPECT_EQ(dayName, codec::Tis(c.dayName)) << c.date;
    EXPECT_EQ(language, c.weekday) << c.date;
  }
}

TEST(TodayText, GivesTheSystemDateInTheBuddhistEra) {
  platform::Settings settings;
  settings.console = platform::ConsoleKind::Headless;
  settings.clock = platform::ClockKind::Virtual;
  // The year 2010 + 543 gives 2553, and day 5 and month 3 show the padding to two digits.
  settings.now = platform::DateTime{2010, 3, 5, 23, 59, 0};
  ASSERT_TRUE(platform::Start(settings));
  EXPECT_EQ(calendar::TodayText(), "05-03-2553");
  platform::Stop();
}

}  // namespace
