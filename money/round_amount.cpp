#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "money/money.h"
#include "money/number_text.h"

namespace money {
namespace {

// The fixed-point money value: a count of ten-thousandths of a baht, so that the integer
// part and the fraction of large amounts keep their satang.
constexpr std::int64_t kScale = 10000;
// Room is left for the two carries a rounding can add to the integer part.
constexpr double kLargestAmount = static_cast<double>(INT64_MAX / kScale - 2);
// The suite's rounding constant is single precision; with it an exact half in the last
// kept place goes up.
constexpr double kNudge = 0.001f;
constexpr std::int16_t kDefaultFormat = 102;

constexpr std::array<double, 11> kPowersOfTen = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
                                                 1e6, 1e7, 1e8, 1e9, 1e10};

// The nearest ten-thousandth of a non-negative amount, a tie going up. The product's
// rounding error is recovered exactly so that only true halves count as ties.
std::int64_t ToMoney(double a) {
  const double whole = std::trunc(a);
  const double fraction = a - whole;
  const double scaled = fraction * static_cast<double>(kScale);
  const double lost = std::fma(fraction, static_cast<double>(kScale), -scaled);
  double units = std::floor(scaled);
  const double rest = scaled - units;
  if (rest > 0.5 || (rest == 0.5 && lost >= 0)) units += 1;
  return static_cast<std::int64_t>(whole) * kScale + static_cast<std::int64_t>(units);
}

double FromMoney(std::int64_t value) { return static_cast<double>(value) / kScale; }

// Half-up rounding of a >= 0 to d decimals through the fixed-point value.
double RoundStep(double a, int decimals) {
  assert(a >= 0 && a <= kLargestAmount + 2);
  const std::int64_t money = ToMoney(a);
  std::int64_t whole = money / kScale;
  const double fraction = FromMoney(money % kScale);
  const double step = kPowersOfTen[static_cast<std::size_t>(decimals)];
  const double next = kPowersOfTen[static_cast<std::size_t>(decimals) + 1];
  double kept = std::fmod(std::nearbyint(fraction * step + kNudge), step);
  if (kept == 0) {
    // The digit after the kept places decides; for whole baht a fraction of .9999 lifts
    // that digit to 10, which carries as well.
    const double following = std::floor(fraction * next + kNudge);
    if (std::fmod(following, 10) >= 5 || following >= next)
      ++whole;
    else
      kept = std::fmod(std::floor(fraction * step + kNudge), step);
  }
  return FromMoney(whole * kScale + ToMoney(kept / step));
}

std::vector<std::string_view> SplitSteps(std::string_view list) {
  std::vector<std::string_view> steps;
  std::size_t slash = list.find('/');
  while (slash != std::string_view::npos) {
    const std::size_t end = list.find('/', slash + 1);
    steps.push_back(list.substr(slash + 1, end == std::string_view::npos ? end : end - slash - 1));
    slash = end;
  }
  return steps;
}

// The text of rule "C…": the amount put on the step below (low), above (high) or the
// nearer of them. `text` is the amount's text with d zeros appended, the point at `point`.
std::string StepText(double a, std::string text, std::size_t point, const std::string& rule,
                     int decimals, std::string_view list) {
  const std::vector<std::string_view> steps = SplitSteps(list);
  if (steps.empty()) return text;
  const std::string fraction = text.substr(point, static_cast<std::size_t>(decimals) + 1);
  const std::string whole = text.substr(0, point);
  std::string low;
  std::string high;
  double middle = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string_view step = steps[i];
    const std::string_view next = i + 1 < steps.size() ? steps[i + 1] : std::string_view();
    if (step == fraction) {
      low = high = whole + std::string(step);
      middle = NumberValue(step);
      break;
    }
    if (step < fraction && next > fraction) {
      low = whole + std::string(step);
      high = whole + std::string(next);
      middle = (NumberValue(step) + NumberValue(next)) / 2;
      break;
    }
    if (i + 1 == steps.size()) {
      low = whole + std::string(step);
      text = ShortestText(std::trunc(a) + 1) + "." +
             std::string(static_cast<std::size_t>(decimals), '0');
      high = text;
      middle = (NumberValue(step) + 1) / 2;
    }
  }
  if (rule == "C1") return low;
  if (rule == "C2") return high;
  if (rule == "C3") return NumberValue(fraction) < middle ? low : high;
  return text;
}

// The result text X of a rounded amount a >= 0, before the sign and the alignment.
std::string RuleText(double a, const std::string& rule, int decimals, std::string_view steps) {
  std::string text = ShortestText(a);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return rule.find('A') == std::string::npos ? text : "";
  text.append(static_cast<std::size_t>(decimals), '0');
  switch (rule.empty() ? '\0' : rule.front()) {
    case 'A':
      return text.substr(point + 1, static_cast<std::size_t>(decimals));
    case 'B':
      return text.substr(0, point + 1 + static_cast<std::size_t>(decimals));
    case 'C':
      return StepText(a, text, point, rule, decimals, steps);
    default:
      return text;
  }
}

std::string LastChars(const std::string& text, std::size_t n) {
  return n >= text.size() ? text : text.substr(text.size() - n);
}

std::string Aligned(const std::string& number, int width, int decimals) {
  std::string text = std::string(static_cast<std::size_t>(width), ' ') + number;
  if (decimals == 0) return LastChars(text, static_cast<std::size_t>(width));
  const auto d = static_cast<std::size_t>(decimals);
  if (text.find('.') == std::string::npos) text += '.';
  text.append(d, '0');
  text.resize(text.find('.') + 1 + d);
  return LastChars(text, static_cast<std::size_t>(width) + d + 1);
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string RoundAmount(double& amount, std::string& ruleCode, std::int16_t& formatCode,
                        std::string_view steps) {
  for (char& c : ruleCode)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (formatCode <= 0) formatCode = kDefaultFormat;
  const int decimals = formatCode % 10;
  const int width = formatCode / 10;
  if (!(std::fabs(amount) <= kLargestAmount)) amount = 0;

  std::string text = RuleText(RoundStep(std::fabs(amount), decimals), ruleCode, decimals, steps);
  const double rounded = RoundStep(NumberValue(text), decimals);
  if (amount < 0) {
    amount = -rounded;
    text = "-" + WithoutLeadingBlanks(text);
  } else {
    amount = rounded;
  }
  return Aligned(text, width, decimals);
}

}  // namespace money
