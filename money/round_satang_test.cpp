/*
 * Checks RoundSatang on halves, both signs, carries, amounts beyond 32 bits and values that are no
 * finite number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "money/money.h"

namespace {

// For 99.999 the fraction gives 99 satang and a third decimal of 9, so the satang become 100 and
// carry: 99 + 1.00 = 100.
TEST(RoundSatang, RoundsHalfUpAwayFromZero) {
  struct Case {
    double x;
    double rounded;
  } cases[] = {
      {2.345, 2.35},
      {-2.345, -2.35},
      {2.344, 2.34},
      {0.995, 1.00},
      {0, 0},
      {-0.004, 0},
      {12.3, 12.3},
      {99.999, 100},
      // a hundred-millionth below the half is lifted onto it
      {0.00499999, 0.01},
      {-0.01499999, -0.02},
      // beyond the 32-bit baht count the rule still holds
      {2147483647.996, 2147483648.00},
      {2147483648.375, 2147483648.38},
      {4294967296.996, 4294967297.00},
      {-3000000000.125, -3000000000.13},
      {1e300, 1e300},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(money::RoundSatang(c.x), c.rounded) << c.x;
}

// NaN is unequal even to itself, so it is tested with isnan.
TEST(RoundSatang, LeavesValuesThatAreNoNumberAlone) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(money::RoundSatang(inf), inf);
  EXPECT_TRUE(std::isnan(money::RoundSatang(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
