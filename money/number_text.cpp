/*
 * Converts doubles to the suite's number texts and such texts back to doubles. ShortestText splits
 * the magnitude into significant digits and a decimal exponent, lays them out with a plain point
 * or in the "D" form, and puts the sign in front. NumberValue first cleans the text into something
 * std::from_chars can read, and gives 0 when that fails.
 */
#include "money/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "money/money.h"

namespace money {
namespace {

// Fixed notation is kept between these magnitudes, as the suite's number texts do.
constexpr int kLowestFixedExponent = -16;
constexpr int kHighestFixedExponent = 15;

struct Digits {
  std::string digits;  // significant digits, no point
  int exponent;        // value = d.ddd × 10^exponent
};

Digits ShortestDigits(double magnitude) {
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  Digits out{std::string(text.substr(0, e)), std::atoi(std::string(text.substr(e + 1)).c_str())};
  if (out.digits.size() > 1) out.digits.erase(1, 1);  // the point after the first digit
  return out;
}

std::string ExponentForm(const Digits& d) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  const int e = std::abs(d.exponent);
  text += d.exponent < 0 ? "D-" : "D+";
  if (e < 10) text += '0';
  return text + std::to_string(e);
}

std::string FixedForm(const Digits& d) {
  // 0.05 has the digit "5" and exponent -2, so one zero goes between the point and the digits:
  // ".05".
  if (d.exponent < 0)
    return "." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  const auto whole = static_cast<std::size_t>(d.exponent) + 1;
  if (d.digits.size() <= whole) return d.digits + std::string(whole - d.digits.size(), '0');
  return d.digits.substr(0, whole) + "." + d.digits.substr(whole);
}

}  // namespace

std::string ShortestText(double x) {
  if (x == 0) return "0";
  if (!std::isfinite(x)) return std::isnan(x) ? "NaN" : (x < 0 ? "-Inf" : "Inf");
  const Digits d = ShortestDigits(std::fabs(x));
  const bool fixed = d.exponent >= kLowestFixedExponent && d.exponent <= kHighestFixedExponent;
  return (x < 0 ? "-" : "") + (fixed ? FixedForm(d) : ExponentForm(d));
}

double NumberValue(std::string_view text) {
  std::string compact;
  for (char c : text)
    if (c != ' ') compact += c;
  // from_chars takes a leading minus but no plus, so a plus is stepped over here.
  const std::size_t start = compact.starts_with('+') ? 1 : 0;
  const std::size_t body = start + (compact.compare(start, 1, "-") == 0 ? 1 : 0);
  // Turns away an empty text, a lone sign, and words such as "nan" and "inf", which from_chars
  // would accept.
  if (body >= compact.size() ||
      !(std::isdigit(static_cast<unsigned char>(compact[body])) || compact[body] == '.'))
    return 0;
  for (char& c : compact)
    if (c == 'D' || c == 'd') c = 'E';
  double value = 0;
  const auto result = std::from_chars(compact.data() + start, compact.data() + compact.size(),
                                      value, std::chars_format::general);
  // Characters after the number are no error, but a value out of range is, and gives 0.
  return result.ec == std::errc() ? value : 0;
}

}  // namespace money
