#include "report/worksheet.h"

#include <charconv>

#include "codec/codec.h"

namespace report {
namespace {

constexpr int kAmountDecimals = 6;

constexpr const char* kHeader =
    "\"code\",\"name\",\"month\",\"counted\",\"reason\",\"wages\",\"further pay\","
    "\"above ceiling\",\"net wages\"\r\n";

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

const char* Reason(Standing standing) {
  for (const StandingText& s : kReasons) {
    if (s.standing == standing) return s.reason;
  }
  return "";
}

// A stored text as a quoted CSV field: blanks and zero bytes trimmed, other control bytes
// shown as blanks, quotes doubled.
std::string Quoted(std::string_view tis620) {
  std::string text(tis620);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  std::string quoted = "\"";
  for (const char c : codec::ToUtf8(codec::TrimBlanks(text))) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// An amount to a millionth of a baht, trailing zeros dropped: every digit of the suite's
// amounts, without the last-bit noise of the doubles' subtraction (21433.05 - 20000 shows
// as 1433.05), so the rows still add up to the page's cents.
void AppendAmount(std::string& out, double value) {
  char text[400];
  const char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kAmountDecimals).ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  const std::string_view amount(text, static_cast<std::size_t>(end - text));
  out.append(amount == "-0" ? "0" : amount);
}

}  // namespace

std::string WorksheetHeader() { return kHeader; }

std::string WorksheetRows(const PersonRecord& person, const EmployeeWorkings& workings) {
  const std::string who = Quoted(Get(person, kEmployeeCode)) + "," + Quoted(Get(person, kEmployeeName));
  std::string rows;
  rows.reserve(12 * (who.size() + 100));
  for (int m = 1; m <= 12; ++m) {
    const MonthWorking& w = workings[m];
    const double total = w.Wages + w.OtherPay;
    rows.append(who).append(",").append(std::to_string(m));
    rows.append(w.standing == Standing::Counted ? ",1,\"" : ",0,\"").append(Reason(w.standing));
    rows.append("\"");
    for (const double amount : {w.Wages, w.OtherPay, w.Excess, total - w.Excess}) {
      rows.append(",");
      AppendAmount(rows, amount);
    }
    rows.append("\r\n");
  }
  return rows;
}

Worksheet::Worksheet(const std::string& path) {
  if (path.empty()) return;
  output_.emplace(path);
  output_->Write(WorksheetHeader());
}

void Worksheet::Add(const PersonRecord& person, const EmployeeWorkings& workings) {
  if (output_) output_->Write(WorksheetRows(person, workings));
}

void Worksheet::Finish() {
  if (output_) output_->Commit();
}

}  // namespace report
