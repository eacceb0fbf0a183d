/*
 * Turns argument words into typed values and typed values back into text. SplitArguments cuts each
 * word into a name and a raw text; ParseValue then picks a reader by Kind, and the Value
 * alternative it fills decides which Printer overload FormatValue runs later. Number texts pass a
 * syntax check before conversion, and whole numbers go through double first, so rounding and range
 * checks happen in one place. Lists reuse the scalar readers and printers element by element. The
 * functions keep no state between calls and report bad input through their return values.
 */
#include "tools/suitedemo/call_values.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "codec/codec.h"
#include "platform/screen/screen.h"

namespace suitedemo {
namespace {

// Decimal number syntax: a sign, digits with an optional point, an optional exponent.
bool IsDecimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // At least one digit is needed on either side of the point: "5." and ".5" pass, while "", "-"
  // and "." fail. ReadNumber relies on this when it calls front().
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == start) return false;
  }
  return i == text.size();
}

template <typename T>
std::optional<T> ReadNumber(std::string_view text) {
  // Checking the syntax first keeps out "inf" and "nan", which from_chars would accept.
  if (!IsDecimal(text)) return std::nullopt;
  // from_chars takes a leading minus but no plus.
  if (text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

template <typename T>
std::optional<T> ReadWhole(std::string_view text) {
  // A double holds every 16-bit and 32-bit integer exactly, so going through it loses nothing and
  // lets "1E3" or "2.5" be given for a whole number.
  const auto value = ReadNumber<double>(text);
  if (!value) return std::nullopt;
  const double whole = std::nearbyint(*value);  // halves to even, as the suite's integers take them
  // The range is tested after rounding and before the cast, which would be undefined outside it.
  // For 16 bits, 32767.4 becomes 32767 and passes; 32767.5 becomes 32768 and is refused.
  if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(whole);
}

// The views point into the caller's text, which must outlive them. Empty text gives no elements,
// but "5|" gives "5" and an empty one, which a number list then refuses.
std::vector<std::string_view> Elements(std::string_view text) {
  std::vector<std::string_view> out;
  if (text.empty()) return out;
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) return out;
    start = bar + 1;
  }
}

template <typename T, typename Read>
std::optional<Value> ReadList(std::string_view text, Read read) {
  std::vector<T> out;
  for (const auto element : Elements(text)) {
    auto value = read(element);
    // One bad element refuses the whole list; no partial list is returned.
    if (!value) return std::nullopt;
    out.push_back(std::move(*value));
  }
  return Value{std::move(out)};
}

template <typename T>
std::string Shortest(T value) {
  // to_chars writes no terminating null, so the string is built from the end pointer. Keeping T
  // matters: a float 0.1 prints as 0.1, but widened to double it would show extra digits.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

struct Printer {
  std::string operator()(std::int16_t v) const { return std::to_string(v); }
  std::string operator()(std::int32_t v) const { return std::to_string(v); }
  std::string operator()(float v) const { return Shortest(v); }
  std::string operator()(double v) const { return Shortest(v); }
  std::string operator()(const std::string& v) const { return platform::DumpText(v); }
  template <typename T>
  std::string operator()(const std::vector<T>& list) const {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "|" : "") + (*this)(list[i]);
    return out;
  }
};

}  // namespace

// The reason is set on success as well, so it means something only when nullopt comes back.
std::optional<Value> ParseValue(Kind kind, std::string_view text, std::string& why) {
  std::optional<Value> value;
  switch (kind) {
    case Kind::Int16:
      if (auto v = ReadWhole<std::int16_t>(text)) value = *v;
      why = "a whole number from -32768 to 32767";
      break;
    case Kind::Int32:
      if (auto v = ReadWhole<std::int32_t>(text)) value = *v;
      why = "a whole number from -2147483648 to 2147483647";
      break;
    case Kind::Single:
      if (auto v = ReadNumber<float>(text)) value = *v;
      why = "a decimal number within single precision";
      break;
    case Kind::Double:
      if (auto v = ReadNumber<double>(text)) value = *v;
      why = "a decimal number";
      break;
    case Kind::Text:
      if (auto v = codec::StrictTis620(text)) value = std::move(*v);
      why = "UTF-8 text of characters that TIS-620 has";
      break;
    case Kind::Int16List:
      value = ReadList<std::int16_t>(text, ReadWhole<std::int16_t>);
      why = "whole numbers from -32768 to 32767 between \"|\"";
      break;
    case Kind::Int32List:
      value = ReadList<std::int32_t>(text, ReadWhole<std::int32_t>);
      why = "whole numbers between \"|\"";
      break;
    case Kind::TextList:
      value = ReadList<std::string>(text, codec::StrictTis620);
      why = "UTF-8 texts of characters that TIS-620 has, between \"|\"";
      break;
  }
  return value;
}

std::string FormatValue(const Value& value) { return std::visit(Printer{}, value); }

Value ZeroValue(Kind kind) {
  switch (kind) {
    // The explicit type selects the variant alternative; a plain 0 is an int and would not select
    // the 16-bit one.
    case Kind::Int16: return std::int16_t{0};
    case Kind::Int32: return std::int32_t{0};
    case Kind::Single: return 0.0f;
    case Kind::Double: return 0.0;
    case Kind::Text: return std::string();
    case Kind::Int16List: return std::vector<std::int16_t>();
    case Kind::Int32List: return std::vector<std::int32_t>();
    case Kind::TextList: return std::vector<std::string>();
  }
  return std::int16_t{0};
}

bool SplitArguments(const std::vector<std::string>& words, std::map<std::string, std::string>& byName,
                    std::string& error) {
  for (const auto& word : words) {
    // Only the first "=" splits, so "text=a=b" gives the value "a=b", and "text=" gives an empty
    // value.
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
      error = "argument \"" + word + "\" is not NAME=VALUE";
      return false;
    }
    // emplace leaves an existing entry alone, so the first value stays. After a failure the map
    // still holds the words read before it.
    if (!byName.emplace(word.substr(0, equals), word.substr(equals + 1)).second) {
      error = "argument " + word.substr(0, equals) + " is given twice";
      return false;
    }
  }
  return true;
}

}  // namespace suitedemo
