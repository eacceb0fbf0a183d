/*
 * Fixes the calendar rules with tables of texts, most of them at the edge of a rule: leap years,
 * malformed fields and texts with several faults. The loops use EXPECT and print the text, so one
 * failing case is named and the rest still run.
 */
#include "calendar/date_rules.h"

#include <gtest/gtest.h>

#include "codec/codec.h"

namespace {

using calendar::Problem;

TEST(MonthLength, FollowsTheLeapRuleWithoutCenturyException) {
  // The same year appears in both eras: 2443 and 1900 each give February 29 days, where the
  // Gregorian rule gives 28. The odd year texts count by their rounded value: "3E01" is 30, and 31
  // does not divide by four, while "2.55" becomes 3, and 4 does.
  struct Case {
    const char* date;
    bool christianEra;
    int days;
  } cases[] = {
      {"01-02-2551", false, 29},
      {"01-02-2552", false, 28},
      {"01-02-2443", false, 29},
      {"01-12-2553", false, 31},
      {"01-04-2553", false, 30},
      {"01-02-2008", true, 29},
      {"01-02-2009", true, 28},
      {"01-02-1900", true, 29},
      {"01-1 -2553", false, 31},
      // the year is the number value of its four characters, rounded
      {"01-02-3E01", false, 28},
      {"01-02-2.55", false, 29},
      // no month from 1 to 12: no length
      {"01-13-2553", false, 0},
      {"01-00-2553", false, 0},
      {"01-MM-2553", false, 0},
      {"01--1-2553", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(calendar::MonthLength(c.date, c.christianEra), c.days) << c.date;
}

TEST(DateProblem, NamesTheFirstProblemInTheOrderMonthDayYear) {
  // "DD-MM-YYYY" is wrong in all three parts and must yield Month, which proves the order;
  // "DD-01-2553" has a good month and moves on to Day. "29-02-3E01" fails on the day because year
  // 30 is not leap. "01-01-0.60" shows that the year is compared with 1 unrounded.
  struct Case {
    const char* date;
    bool christianEra;
    std::optional<Problem> problem;
  } cases[] = {
      {"29-02-2008", true, std::nullopt},    {"29-02-2009", true, Problem::Day},
      {"29-02-2551", false, std::nullopt},   {"29-02-2552", false, Problem::Day},
      {"DD-MM-YYYY", false, Problem::Month}, {"DD-01-2553", false, Problem::Day},
      {"31-04-2553", false, Problem::Day},   {"30-04-2553", false, std::nullopt},
      {"00-04-2553", false, std::nullopt},   {"32-01-2553", false, Problem::Day},
      {"01-13-2553", false, Problem::Month}, {"01-00-2553", false, Problem::Month},
      {"01-0A-2553", false, Problem::Month}, {"31-1 -2553", false, std::nullopt},
      {"01-01-25 3", false, Problem::Year},  {"01-01-0000", false, Problem::Year},
      {"01-01-YYYY", false, Problem::Year},  {"01-01-0001", false, std::nullopt},
      {"29-02-3E01", false, Problem::Day},  {"01-01-0.60", false, Problem::Year},
      {"", false, Problem::Month},
  };
  for (const auto& c : cases)
    EXPECT_EQ(calendar::DateProblem(c.date, c.christianEra), c.problem) << c.date;
}

TEST(TimeProblem, NamesTheFirstProblemInTheOrderHourMinuteSecond) {
  // Hour 24 passes only with a closing "00", so "24:00" is accepted and "24:01" is not. "12:61:70"
  // has a bad minute and a bad second, and the minute must win.
  struct Case {
    const char* time;
    std::optional<Problem> problem;
  } cases[] = {
      {"24:00", std::nullopt},       {"24:01", Problem::Hour},   {"12:60", Problem::Minute},
      {"23:59", std::nullopt},       {"25:00", Problem::Hour},   {"24:00:00", std::nullopt},
      {"23:59:60", Problem::Second}, {"12:30:59", std::nullopt}, {"12:61:70", Problem::Minute},
  };
  for (const auto& c : cases) EXPECT_EQ(calendar::TimeProblem(c.time), c.problem) << c.time;
}

// The last check asks for English and still expects the Thai word, because the hour has no English
// one.
TEST(ProblemWord, IsEnglishOnlyForDatesInEnglishMode) {
  EXPECT_EQ(calendar::ProblemWord(Problem::Day, true), " DAY");
  EXPECT_EQ(calendar::ProblemWord(Problem::Month, true), " MONTH");
  EXPECT_EQ(calendar::ProblemWord(Problem::Year, false), codec::Tis(u8"ปี"));
  EXPECT_EQ(calendar::ProblemWord(Problem::Hour, true), codec::Tis(u8"ชั่วโมง"));
}

}  // namespace
