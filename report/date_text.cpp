/*
 * Pads each date to ten characters before using fixed offsets, so a short or empty text still has
 * the positions read or replaced.
 */
#include "report/date_text.h"

#include "codec/codec.h"

namespace report {

std::int64_t MonthOf(std::string_view date) {
  return codec::LeadingNumber(codec::PadRight(date, 10).substr(3, 2));
}

std::int64_t YearOf(std::string_view date) {
  return codec::LeadingNumber(codec::PadRight(date, 10).substr(6, 4));
}

std::string WithMonth(std::string_view date, int month) {
  std::string text = codec::PadRight(date, 10);
  // Month 6 gives "06"; month 12 gives "012", cut to "12".
  const std::string digits = "0" + std::to_string(month);
  text.replace(3, 2, digits.substr(digits.size() - 2));
  return text;
}

}  // namespace report
