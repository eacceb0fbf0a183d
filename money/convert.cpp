#include <algorithm>
#include <cmath>

#include "money/money.h"
#include "money/number_text.h"

namespace money {

// The value is built in decimal digits, doubling once per bit, so that texts longer than
// a 32-bit value holds still give their exact value.
void BitsToNumber(std::string& text) {
  std::string digits = "0";
  for (const char bit : text) {
    int carry = bit == '1' ? 1 : 0;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
      const int doubled = (*digit - '0') * 2 + carry;
      *digit = static_cast<char>('0' + doubled % 10);
      carry = doubled / 10;
    }
    if (carry != 0) digits.insert(digits.begin(), '1');
  }
  text = " " + digits;
}

void NumberToBits(std::string& text) {
  constexpr std::size_t kDigits = 24;
  const double rounded = std::nearbyint(NumberValue(text));
  auto n = static_cast<std::int32_t>(std::clamp(rounded, -32768.0, 32767.0));
  text.assign(kDigits, '0');
  std::size_t position = kDigits;
  do {
    text[--position] = n % 2 != 0 ? '1' : '0';
    n /= 2;
  } while (n != 0);
}

std::int16_t AttrForeColour(std::int16_t attribute) {
  return static_cast<std::int16_t>(attribute / 128 * 16 + attribute % 16);
}

std::int16_t AttrBackColour(std::int16_t attribute) {
  return static_cast<std::int16_t>(attribute % 128 / 16);
}

}  // namespace money
