#include <cmath>

#include "money/money.h"

namespace money {

// The baht are taken as a whole double rather than a 32-bit integer, so that amounts of
// 2^31 baht and more round like the smaller ones instead of overflowing.
double RoundSatang(double x) {
  if (!std::isfinite(x)) return x;
  // Lifts values like 2.345 that are stored a little below their decimal text.
  const double a = std::fabs(x) + 0.00000001;
  const double baht = std::trunc(a);
  const double fraction = a - baht;
  double satang = std::fmod(std::floor(fraction * 100), 100);
  if (std::fmod(std::floor(fraction * 1000), 10) > 4) satang += 1;
  const double result = baht + satang / 100;
  return x < 0 ? -result : result;
}

}  // namespace money
