/*
 * Runs RoundByMode and RoundAmount through tables of amounts and checks both results of a call:
 * the aligned text, compared exactly with its blanks, and the amount written back to the caller's
 * variable. The mode table covers the payroll settings, the other the rule and format codes
 * directly. A last loop goes through the halves of all hundred satang.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "money/money.h"

namespace {

struct ModeCase {
  std::int16_t mode;
  double amount;
  const char* text;
  double rounded;
};

// In mode 5, 10.40 lies between the steps .25 and .50, whose middle is .375, and goes up to 10.50;
// 10.60 is below the middle .625 of the next pair and goes down to 10.50. Negative amounts follow
// their absolute value, so "up" takes -10.40 to -11.
TEST(RoundByMode, RoundsToWholeAndQuarterBahtAndSatang) {
  const ModeCase cases[] = {
      {2, 10.40, "        10.00", 10},     {2, 10.50, "        11.00", 11},
      {2, 10.60, "        11.00", 11},     {3, 10.00, "        10.00", 10},
      {3, 10.01, "        11.00", 11},     {4, 10.99, "        10.00", 10},
      {5, 10.40, "        10.50", 10.5},   {5, 10.60, "        10.50", 10.5},
      {5, 10.80, "        10.75", 10.75},  {5, 10.90, "        11.00", 11},
      {5, 10.25, "        10.25", 10.25},  {6, 10.10, "        10.25", 10.25},
      {6, 10.80, "        11.00", 11},     {7, 10.60, "        10.50", 10.5},
      {1, 10.005, "        10.01", 10.01}, {1, 10.004, "        10.00", 10},
      {1, 10.995, "        11.00", 11},    {0, 0.5, "          .50", 0.5},
      {3, -10.40, "       -11.00", -11},   {7, -10.60, "       -10.50", -10.5},
      {1, -2.345, "        -2.35", -2.35}, {1, 1e16, "         0.00", 0},
      {1, -1e-20, "         0.00", 0},
  };
  for (const auto& c : cases) {
    // The call changes its arguments, so each case starts with a fresh copy and with format 102:
    // ten places, the point and two decimals, 13 characters in all.
    double amount = c.amount;
    std::int16_t format = 102;
    EXPECT_EQ(money::RoundByMode(amount, c.mode, format), c.text)
        << "mode " << c.mode << " amount " << c.amount;
    EXPECT_DOUBLE_EQ(amount, c.rounded) << "mode " << c.mode << " amount " << c.amount;
    EXPECT_EQ(format, 102);
  }
}

TEST(RoundByMode, ReplacesAFormatCodeThatIsNotPositive) {
  for (const std::int16_t given : {std::int16_t{0}, std::int16_t{-5}}) {
    double amount = 10.40;
    std::int16_t format = given;
    EXPECT_EQ(money::RoundByMode(amount, 2, format), "        10.00") << given;
    EXPECT_EQ(format, 102) << given;
  }
}

struct AmountCase {
  double amount;
  const char* rule;
  std::int16_t format;
  const char* steps;
  const char* text;
  double rounded;
};

// Format 32 means 3 places and 2 decimals, 6 characters, so "12345.68" keeps only "345.68". Under
// "C3", .374 is below the middle .375 of .250 and .500 and goes down, while .375 itself goes up.
// 518972.9999 is already lifted to 518973 by the rounding to whole baht that comes before the
// steps are looked at.
TEST(RoundAmount, FollowsTheRuleCodeAndTheFormatCode) {
  const AmountCase cases[] = {
      // whole baht in a field of 10
      {10.5, "B2", 100, "", "        11", 11},
      {10.9999, "B2", 100, "", "        11", 11},
      {518972.9999, "C2", 100, "/.00", "    518973", 518973},
      // a number wider than its field loses its leading characters
      {12345.678, "B2", 32, "", "345.68", 12345.68},
      // large amounts keep their satang through the fixed-point value
      {123456789012.345, "B2", 152, "", "   123456789012.35", 123456789012.35},
      // the decimal digits only; the amount becomes their value
      {10.45, "a", 102, "", "        45.00", 45},
      {10, "A", 102, "", "          .00", 0},
      // steps written with three decimals for a three-decimal format
      {10.374, "c3", 103, "/.000/.250/.500/.750", "        10.250", 10.25},
      {10.375, "C3", 103, "/.000/.250/.500/.750", "        10.500", 10.5},
      // four decimals are the most the money value keeps
      {1.23456, "B", 106, "", "         1.234600", 1.2346},
      // an unknown "C" code keeps the amount as rounded
      {10.10, "C9", 102, "/.00/.25", "        10.10", 10.10},
      // so does a step list without steps
      {10.40, "C1", 102, "", "        10.40", 10.40},
      // no fixed-point value holds these: they count as 0
      {1e15, "B2", 102, "", "         0.00", 0},
      {std::numeric_limits<double>::quiet_NaN(), "B2", 102, "", "         0.00", 0},
  };
  for (const auto& c : cases) {
    double amount = c.amount;
    std::string rule = c.rule;
    std::int16_t format = c.format;
    EXPECT_EQ(money::RoundAmount(amount, rule, format, c.steps), c.text)
        << c.amount << " " << c.rule << " " << c.format;
    EXPECT_DOUBLE_EQ(amount, c.rounded) << c.amount << " " << c.rule << " " << c.format;
  }
}

// 10.10 lies between .00 and .25, so the up rule gives 10.25.
TEST(RoundAmount, UpperCasesTheRuleCodeInPlace) {
  double amount = 10.10;
  std::string rule = "c2";
  std::int16_t format = 102;
  EXPECT_EQ(money::RoundAmount(amount, rule, format, "/.00/.25/.50/.75"), "        10.25");
  EXPECT_EQ(rule, "C2");
}

// For 100.005 the fraction times 100 is .5, and the nudge of .001 makes it .501, which rounds to 1
// satang; without it the tie would go to the even 0. At 100.995 the satang reach 100 and carry
// into the baht, giving 101.
TEST(RoundAmount, HalvesInTheLastKeptPlaceGoUp) {
  for (int cents = 0; cents < 100; ++cents) {
    const double amount = 100 + cents / 100.0 + 0.005;
    double rounded = amount;
    std::string rule = "B2";
    std::int16_t format = 102;
    money::RoundAmount(rounded, rule, format, "");
    EXPECT_DOUBLE_EQ(rounded, 100 + (cents + 1) / 100.0) << amount;
  }
}

}  // namespace
