/*
 * Checks both directions of the number texts against tables of cases, comparing for exact equality
 * because the shortest text must lose nothing.
 */
#include "money/number_text.h"

#include <gtest/gtest.h>

#include "money/money.h"

namespace {

// The cases near 10^16 and 10^-16 sit on both sides of the change to the exponent form. Negative
// zero compares equal to 0 and so loses its sign.
TEST(ShortestText, IsTheShortestTextThatReadsBack) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {11, "11"},
      {10.5, "10.5"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {0.1 + 0.2, ".30000000000000004"},
      {123456789012.35, "123456789012.35"},
      {1000000, "1000000"},
      {9999999999999998, "9999999999999998"},
      {1e16, "1D+16"},
      {-1.5e17, "-1.5D+17"},
      {1e-16, ".0000000000000001"},
      {1e-17, "1D-17"},
      {2.5e-300, "2.5D-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(money::ShortestText(c.value), c.text) << c.value;
}

// "12ab" shows that reading stops at the first foreign character.
TEST(NumberValue, ReadsLikeTheSuitesNumberTexts) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"10.25", 10.25}, {".25", 0.25}, {"", 0},      {" 1 2", 12}, {"-5", -5}, {"+3", 3},
      {"abc", 0},       {"1D2", 100},  {"12ab", 12}, {"-", 0},     {"nan", 0}, {"1e999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(money::NumberValue(c.text), c.value) << c.text;
}

}  // namespace
