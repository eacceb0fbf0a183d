// The field text of a stored number, and the layout of number fields.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "editor/internal.h"
#include "money/number_text.h"

namespace editor {
namespace detail {

int IntegerWidth(int lengthCode) { return std::max(lengthCode / 10, 1); }

int DecimalCount(int lengthCode) { return lengthCode > 0 ? lengthCode % 10 : 0; }

}  // namespace detail

namespace {

// The suite's shortest form (".5", "-12.25"); a value whose shortest form needs an
// exponent is written out in full, so that every digit of its integer part is there.
std::string ValueText(double value) {
  std::string text = money::ShortestText(value);
  if (text.find('D') == std::string::npos) return text;
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  text.assign(buffer, result.ptr);
  const std::size_t zero = text.find("0.");
  if (zero == 0 || (zero == 1 && text[0] == '-')) text.erase(zero, 1);
  return text;
}

// Right-aligned in `width` characters. A number wider than its field keeps all its
// characters, so that the text still reads back as the stored value.
std::string RightAligned(const std::string& text, int width) {
  const auto w = static_cast<std::size_t>(width);
  return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
}

}  // namespace

std::string NumberFieldText(double value, std::int16_t type, std::int16_t lengthCode) {
  const int ip = detail::IntegerWidth(lengthCode);
  const auto d = static_cast<std::size_t>(detail::DecimalCount(lengthCode));
  if (!std::isfinite(value)) value = 0;
  const std::string text = ValueText(value);
  if (type == 98 || type == 99) {
    const char separator = type == 98 ? '.' : ':';
    const std::size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string decimals(d, '0');
    if (point != std::string::npos) {
      if (integer.empty() || integer == "-") integer += '0';
      decimals = (text.substr(point + 1) + decimals).substr(0, d);
    }
    return RightAligned(integer, ip) + separator + decimals;
  }
  if (type == 97) {
    // A 0 shorter than the field leaves it blank; a field of one position shows the "0".
    const double whole = std::trunc(value);
    if (whole == 0 && ip > 1) return std::string(static_cast<std::size_t>(ip), ' ');
    return RightAligned(ValueText(whole), ip);
  }
  return (text + std::string(static_cast<std::size_t>(ip), ' '))
      .substr(0, static_cast<std::size_t>(ip));
}

}  // namespace editor
