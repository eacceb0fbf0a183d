/*
 * Turns the staff generated for the sample company into employee records for the demo table. Pay
 * and start date come from the generated employee, while the shift and the monthly hours are
 * worked out here from the employee's seed and dates of employment, with no random source of their
 * own. Every item ends up as text of its full stored width.
 */
#include "tools/suitedemo/employee_sample.h"

#include <algorithm>
#include <cmath>

#include "editor/editor.h"
#include "tools/mkpayroll/staff.h"

namespace suitedemo {
namespace {

constexpr int kYear = 2554;
constexpr int kStaff = 40;
constexpr std::uint64_t kSeed = 1;
constexpr int kWorkDaysPerMonth = 26;

struct Shift {
  const char* startTime;
  int hours, minutes;  // a working day
};
constexpr Shift kShifts[] = {{"08:00", 8, 0}, {"08:30", 8, 0}, {"07:30", 8, 30}, {"09:00", 7, 30}};

double Satang(double baht) { return std::round(baht * 100) / 100; }

// Hours and minutes as the type-99 field's number: the minutes are its two decimals.
std::string HoursText(int minutes) {
  // 510 minutes become 8 + 30 / 100 = 8.30, which stands for 8 hours 30 minutes and not for 8.3
  // hours.
  return editor::NumberFieldText(minutes / 60 + (minutes % 60) / 100.0, kHoursType, kHoursCode);
}

// Days of the month within the employment.
int DaysEmployed(const mkpayroll::Employee& e, int month) {
  const int first = mkpayroll::Serial({kYear, month, 1});
  const int last = first + mkpayroll::DaysInMonth(kYear, month) - 1;
  const int from = std::max(first, e.startSerial);
  // A leaveSerial of 0 means the employee has not left. Both end days count, so a start on the
  // 16th of a 30-day month gives 15 days; a month wholly outside the employment gives a negative
  // span, which is raised to 0.
  const int to = e.leaveSerial != 0 ? std::min(last, e.leaveSerial) : last;
  return std::max(0, to - from + 1);
}

EmployeeRecord RecordOf(const mkpayroll::Employee& e) {
  const bool monthly = e.group->basis == mkpayroll::PayBasis::Monthly;
  // The remainder keeps the subscript within the table and gives an employee the same shift each
  // time: seed 5 picks entry 1, the 08:30 start.
  const Shift& shift = kShifts[e.seed % std::size(kShifts)];
  const int dayMinutes = shift.hours * 60 + shift.minutes;
  EmployeeRecord r;
  r[kCode] = e.code;
  r[kName] = e.name;
  r[kStartDate] = mkpayroll::DateText(mkpayroll::FromSerial(e.startSerial));
  // A daily rate is scaled by 26 working days, so that the field holds a monthly amount for both
  // pay groups.
  r[kMonthlyPay] = editor::NumberFieldText(Satang(monthly ? e.rate : e.rate * kWorkDaysPerMonth), kPayType, kPayCode);
  r[kStartTime] = shift.startTime;
  r[kDayHours] = HoursText(dayMinutes);
  r[kPayGroup] = monthly ? "1" : "2";
  for (int month = 1; month <= 12; ++month) {
    const int days = mkpayroll::DaysInMonth(kYear, month);
    // The 26 working days are shared out by calendar days employed: 15 days of a 30-day month give
    // 13, a full month gives 26.
    const int workDays = static_cast<int>(std::lround(DaysEmployed(e, month) * kWorkDaysPerMonth / double(days)));
    const int absent = workDays > 0 ? static_cast<int>((e.seed >> month) % 3) : 0;
    r[static_cast<std::size_t>(kFirstMonth + month - 1)] = HoursText((workDays - absent) * dayMinutes);
  }
  // Padding makes these records equal to the same ones read back from the table, where items come
  // at full width.
  for (int item = 0; item < kItemCount; ++item) {
    auto& text = r[static_cast<std::size_t>(item)];
    text = codec::PadRight(text, ItemWidth(item));
  }
  return r;
}

}  // namespace

std::vector<EmployeeRecord> SampleEmployees() {
  std::vector<EmployeeRecord> records;
  for (const auto& e : mkpayroll::HireStaff(kStaff, mkpayroll::LastDayOf(kYear, 12), kSeed)) {
    if (!e.deleted) records.push_back(RecordOf(e));
  }
  return records;
}

}  // namespace suitedemo
