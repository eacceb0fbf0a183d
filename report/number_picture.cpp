/*
 * Turns a number into padded text, taking from the picture only its length, its decimals and
 * whether it has a comma. Rounding comes first, so grouping, sign and width are all settled on the
 * digits that will be printed.
 */
#include "report/number_picture.h"

#include <cmath>
#include <cstdio>

namespace report {

std::string FormatPicture(double value, std::string_view picture) {
  const std::size_t point = picture.find('.');
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);
  const bool commas = picture.find(',') != std::string_view::npos;

  char digits[400];
  std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value));
  std::string text(digits);
  const std::size_t dot = text.find('.');
  const std::string digitsOfWhole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot);
  std::string whole;
  for (std::size_t i = 0; i < digitsOfWhole.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one before the 2
    // and the 5.
    if (commas && i > 0 && (digitsOfWhole.size() - i) % 3 == 0) whole += ',';
    whole += digitsOfWhole[i];
  }
  // A value that rounds to zero prints without a sign.
  const bool negative = value < 0 && text.find_first_not_of("0.") != std::string::npos;
  std::string out = (negative ? "-" : "") + whole + fraction;
  if (out.size() > picture.size()) return "%" + out;
  return std::string(picture.size() - out.size(), ' ') + out;
}

}  // namespace report
