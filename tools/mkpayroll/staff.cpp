/*
 * Invents the staff from one seed and works out what each employee earns in a given month.
 * HireStaff draws dates, name, group and rate from a single random stream, sorts by start date,
 * and only then gives out record numbers and codes. Each employee keeps a seed of his own, from
 * which PayForMonth starts a fresh generator per month, so pay can be asked for in any order and
 * repeated with the same result. The pay groups are constants that employees point to.
 */
#include "tools/mkpayroll/staff.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "codec/codec.h"
#include "tools/mkpayroll/thai_names.h"

namespace mkpayroll {
namespace {

// SplitMix64: the same numbers for the same seed on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Both ends are included, and high must not be below low, or the remainder could be taken by
  // zero. One number is drawn even when both ends are equal.
  int Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  template <class Items>
  const auto& Pick(const Items& items) {
    // An empty list is not allowed: Between would be called with high below low.
    return items[static_cast<std::size_t>(Between(0, static_cast<int>(std::size(items)) - 1))];
  }

 private:
  std::uint64_t state_;
};

// The order is kept in the file, so a reader meets the unused 02 before the one in force. The run
// counts of the marked definitions must agree with the plans below.
constexpr PayGroupDefinition kDefinitions[] = {
    {"01", "*", "*", 0},  // monthly staff
    {"02", " ", "*", 4},  // an old definition of the daily workers, no longer in use
    {"02", "*", "*", 1},  // daily workers, paid twice a month
    {"03", "*", " ", 0},  // sales staff, not paid in this period
    {"04", "*", "*", 3},  // weekly workers
};

// Employees hold pointers to these plans, and PayForMonth recognises sales staff by address, so a
// copy of a plan would not do.
constexpr GroupPlan kMonthly{"01", PayBasis::Monthly, 1, 0};
constexpr GroupPlan kTwiceMonthly{"02", PayBasis::Daily, 2, 1};
constexpr GroupPlan kSales{"03", PayBasis::Monthly, 1, 0};
constexpr GroupPlan kWeekly{"04", PayBasis::Daily, 4, 3};
constexpr GroupPlan kUndefined{"09", PayBasis::Monthly, 1, 0};  // a group nobody defined

constexpr double kAllowances[] = {0, 0, 500, 1000, 1500};  // position allowances a month
constexpr int kFoundingYear = 2530;
constexpr char kDepartments[] = "APSW";  // office, production, sales, warehouse

double Satang(double amount) { return std::round(amount * 100) / 100; }

double MonthlySalary(Random& r) {
  // The first draw picks the band: 35 percent earn 9,000 to 14,990, 30 percent 15,000 to 19,990,
  // 23 percent 20,000 to 34,990 and the rest 35,000 to 85,000, in steps of ten.
  const int band = r.Between(1, 100);
  const int salary = band <= 35   ? r.Between(900, 1499)
                     : band <= 65 ? r.Between(1500, 1999)
                     : band <= 88 ? r.Between(2000, 3499)
                                  : r.Between(3500, 8500);
  return salary * 10.0;
}

const GroupPlan* GroupOfDepartment(char department, Random& r) {
  switch (department) {
    case 'P': return r.Chance(70) ? &kTwiceMonthly : &kWeekly;
    case 'W': return r.Chance(60) ? &kWeekly : &kTwiceMonthly;
    // Sales staff drawn at random land here as well; only the fixed cases use the sales plan and
    // its commission.
    default: return &kMonthly;
  }
}

// A serial day between two others, both included.
int DayBetween(Random& r, int first, int last) { return r.Between(first, std::max(first, last)); }

// The bounds for drawing dates, as serial days, so that a day is added or taken off by plain
// arithmetic.
struct Calendar {
  int yearStart;     // 1 January of the report's year
  int closing;       // last day of the open month
  int monthStart;    // first day of the open month
  // 1 January two years before the report's year.
  int previousYearsStart;
  int founding;
};

void ChooseDates(Employee& e, int kind, const Calendar& c, Random& r) {
  const int lastYearEnd = c.yearStart - 1;
  // Drawn for every kind, even where a case below replaces it. The default start lies at least 60
  // days before the end of last year.
  e.startSerial = DayBetween(r, c.founding, lastYearEnd - 60);
  switch (kind) {
    case 0: break;                                                    // long serving
    case 1: e.startSerial = DayBetween(r, c.yearStart, c.closing); break;  // joined this year
    // In a January period the day before the month start falls in the old year; DayBetween then
    // returns its first bound, so the leave date is 1 January.
    case 2: e.leaveSerial = DayBetween(r, c.yearStart, c.monthStart - 1); break;
    case 3: e.leaveSerial = DayBetween(r, c.previousYearsStart, lastYearEnd); break;
    case 4: e.leaveSerial = DayBetween(r, c.monthStart, c.closing); break;  // left this month
    case 5: e.startSerial = DayBetween(r, c.monthStart, c.monthStart + 14); break;
    // Starting after the closing day, he has a record but no pay up to the open month.
    case 6: e.startSerial = c.closing + 1; break;                     // starts next month
  }
  // The leave date was drawn without regard to the start, so it can come first. The start is then
  // drawn again, 90 days or more before leaving where the founding date allows.
  if (e.leaveSerial != 0 && e.startSerial >= e.leaveSerial) {
    e.startSerial = DayBetween(r, c.founding, e.leaveSerial - 90);
  }
}

// The first employees show every case the report knows; the others are drawn at random.
struct Special {
  int kind;
  char department;
  const GroupPlan* group;
  bool deleted;
};
// Used by position, so a company of fewer than ten employees lacks the later cases.
constexpr Special kSpecials[] = {
    {0, 'A', &kMonthly, true},      {3, 'W', &kWeekly, false},   {2, 'P', &kTwiceMonthly, false},
    {4, 'P', &kTwiceMonthly, false}, {5, 'A', &kMonthly, false},  {0, 'A', &kUndefined, false},
    {0, 'S', &kSales, false},       {1, 'S', &kSales, false},    {0, 'S', &kSales, false},
    {6, 'W', &kWeekly, false},
};

int RandomKind(Random& r) {
  const int draw = r.Between(1, 100);
  // Gives 80 percent long serving, 8 joined this year, 7 left this year, 3 left earlier and 2 left
  // this month. Kinds 5 and 6 come only from the fixed cases.
  return draw <= 80 ? 0 : draw <= 88 ? 1 : draw <= 95 ? 2 : draw <= 98 ? 3 : 4;
}

std::string ThaiName(Random& r) {
  const bool female = r.Chance(45);
  const std::u8string_view title = female ? (r.Chance(50) ? u8"นางสาว" : u8"นาง") : u8"นาย";
  const std::u8string_view given = r.Pick(female ? FemaleGivenNames() : MaleGivenNames());
  const std::u8string_view family = r.Pick(FamilyNames());
  return codec::Tis(std::u8string(title) + std::u8string(given) + u8" " + std::u8string(family));
}

}  // namespace

std::span<const PayGroupDefinition> PayGroupDefinitions() { return kDefinitions; }

std::vector<Employee> HireStaff(int count, Date closing, std::uint64_t seed) {
  const Calendar c{Serial(Date{closing.year, 1, 1}), Serial(closing),
                   Serial(Date{closing.year, closing.month, 1}),
                   Serial(Date{closing.year - 2, 1, 1}), Serial(Date{kFoundingYear, 1, 1})};
  // All employees share this stream, so adding, removing or moving a draw changes everyone after
  // that point for the same seed.
  Random r(seed);
  // A negative count gives an empty staff.
  std::vector<Employee> staff(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < staff.size(); ++i) {
    Employee& e = staff[i];
    e.seed = r.Next();
    int kind = 0;
    if (i < std::size(kSpecials)) {
      const Special& s = kSpecials[i];
      kind = s.kind;
      e.department = s.department;
      e.group = s.group;
      e.deleted = s.deleted;
    } else {
      kind = RandomKind(r);
      e.department = kDepartments[r.Between(0, 3)];
      e.group = GroupOfDepartment(e.department, r);
    }
    ChooseDates(e, kind, c, r);
    e.name = ThaiName(r);
    if (e.group->basis == PayBasis::Monthly) {
      e.rate = MonthlySalary(r);
      e.allowance = r.Pick(kAllowances);
      if (r.Chance(20)) e.ceilingExtra1 = r.Between(2, 10) * 500.0;
      if (r.Chance(5)) e.ceilingExtra2 = r.Between(5, 20) * 100.0;
    } else {
      e.rate = r.Between(300, 450);
      e.allowance = r.Chance(30) ? 300.0 : 0.0;
    }
    // Serial 0, not having left, is below any month start of the period and so counts as staying.
    // A leaver gets a limit from one run up to all runs of his group.
    const bool leavesThisMonth = e.leaveSerial >= c.monthStart;
    e.runLimit = leavesThisMonth ? r.Between(1, e.group->runsPerMonth) : e.group->runsPerMonth;
  }
  // Record numbers and codes must wait for this sort, since both follow the order of hiring. Being
  // stable, it keeps employees who start on the same day in the order they were drawn, so the
  // output stays repeatable.
  std::stable_sort(staff.begin(), staff.end(),
                   [](const Employee& a, const Employee& b) { return a.startSerial < b.startSerial; });

  std::array<int, 4> numbers{};
  for (std::size_t i = 0; i < staff.size(); ++i) {
    Employee& e = staff[i];
    e.recNo = static_cast<std::int32_t>(i + 1);
    // The position in kDepartments selects the counter, so a department letter must occur there:
    // find would otherwise return npos and index outside the array.
    const auto department = static_cast<std::size_t>(std::string_view(kDepartments).find(e.department));
    char code[16];
    // Four digits are a minimum: the first in production is P0001, and a ten-thousandth would be
    // P10000. The buffer has room for any positive int.
    std::snprintf(code, sizeof code, "%c%04d", e.department, ++numbers[department]);
    e.code = code;
  }
  // Three is the smallest staff in which the last and the middle employee differ; with two, both
  // would be index 1.
  if (staff.size() >= 3) {
    staff.back().neverWritten = true;  // hired last: nothing written for him yet
    staff[staff.size() / 2].blankPay = true;
  }
  return staff;
}

MonthPay PayForMonth(const Employee& e, int year, int month) {
  const int first = Serial(Date{year, month, 1});
  const int days = DaysInMonth(year, month);
  // The days worked are the overlap of the month and the employment, both ends included. Starting
  // on the 16th of a 30-day month leaves 15 days, a share of 0.5.
  const int from = std::max(first, e.startSerial);
  const int to = std::min(first + days - 1, e.leaveSerial != 0 ? e.leaveSerial : first + days - 1);
  if (to < from) return {};
  const double share = static_cast<double>(to - from + 1) / days;

  // A month takes less than 16, so each year and month gives its own number to mix into the
  // employee's seed.
  Random r(e.seed ^ (static_cast<std::uint64_t>(year) * 16 + static_cast<std::uint64_t>(month)));
  MonthPay pay;
  if (e.group->basis == PayBasis::Monthly) {
    // The raised salary is rounded to full tens: 12,340 becomes 12,957 and then 12,960.
    const double salary = month >= 4 ? std::round(e.rate * 1.05 / 10) * 10 : e.rate;  // April rise
    pay.wages = Satang(salary * share);
    pay.otherPay = Satang(e.allowance * share);
    if (r.Chance(30)) pay.otherPay += r.Between(20000, 400000) / 100.0;  // overtime
    if (e.group == &kSales) pay.otherPay += r.Between(0, 1500) * 10.0;  // commission
  } else {
    // A full month has 26 working days less up to two absences. The floor matters for short stays:
    // one day of 30 rounds to 1, and two absences would make it negative.
    const int workDays = std::max(0, static_cast<int>(std::lround(26 * share)) - r.Between(0, 2));
    pay.wages = e.rate * workDays;
    const int overtimeHours = r.Chance(60) ? r.Between(1, 40) : 0;
    // An hour is an eighth of the daily rate, paid one and a half times: 10 hours at 400 a day
    // give 750.
    pay.otherPay = Satang(overtimeHours * e.rate / 8 * 1.5 + e.allowance * share);
  }
  return pay;
}

}  // namespace mkpayroll
