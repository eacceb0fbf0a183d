/*
 * Turns stored texts, standings and amounts into the values that both worksheet forms show.
 * AmountAsGiven reads back what AppendAmount writes, so a workbook cell and a CSV field hold the
 * same figure.
 */
#include "report/worksheet_fields.h"

#include <charconv>

#include "codec/codec.h"

namespace report {
namespace {

constexpr int kAmountDecimals = 6;

struct StandingText {
  Standing standing;
  const char* reason;
};
constexpr StandingText kReasons[] = {
    {Standing::Counted, ""},
    {Standing::Deleted, "deleted"},
    {Standing::LeftInEarlierYear, "left in an earlier year"},
    {Standing::NotEmployed, "not employed in the month"},
    {Standing::PayGroupRule, "pay group rule"},
    {Standing::AfterClosingMonth, "after the closing month"},
};

}  // namespace

const char* StandingReason(Standing standing) {
  for (const StandingText& s : kReasons) {
    if (s.standing == standing) return s.reason;
  }
  return "";
}

std::string ShownText(std::string_view tis620) {
  std::string text(tis620);
  for (char& c : text) {
    // Done before trimming, so control bytes at either end go too. The unsigned cast keeps Thai
    // bytes, 0x80 and above, from counting as negative and being blanked.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return codec::ToUtf8(codec::TrimBlanks(text));
}

std::array<double, 4> WorksheetAmounts(const MonthWorking& w) {
  const double total = w.Wages + w.OtherPay;
  return {w.Wages, w.OtherPay, w.Excess, total - w.Excess};
}

void AppendAmount(std::string& out, double value) {
  // Room for the largest double: 309 digits, a sign, the point and six decimals.
  char text[400];
  const char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kAmountDecimals).ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  const std::string_view amount(text, static_cast<std::size_t>(end - text));
  // Negative zero, or a tiny negative amount, would otherwise show as -0.
  out.append(amount == "-0" ? "0" : amount);
}

double AmountAsGiven(double value) {
  std::string text;
  AppendAmount(text, value);
  double given = 0;
  std::from_chars(text.data(), text.data() + text.size(), given);
  return given;
}

}  // namespace report
