// The sample company's staff and pay groups, and what each employee earns in a month.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/mkpayroll/company_dates.h"

namespace mkpayroll {

// One definition in the period's pay-group file.
struct PayGroupDefinition {
  const char* code;
  const char* inUse;
  const char* paid;
  std::int16_t recordedRuns;  // pay runs of the open month already recorded
};
std::span<const PayGroupDefinition> PayGroupDefinitions();

enum class PayBasis { Monthly, Daily };

// How an employee's group is paid: the group code, the basis and the pay runs per month.
struct GroupPlan {
  const char* code;
  PayBasis basis;
  int runsPerMonth;
  int recordedRuns;  // what the definition in force records for the open month
};

struct Employee {
  std::int32_t recNo = 0;
  std::string code;  // department letter and a number
  std::string name;  // TIS-620
  char department = 'A';
  int startSerial = 0;
  int leaveSerial = 0;  // 0: has not left
  bool deleted = false;
  const GroupPlan* group = nullptr;
  double rate = 0;       // monthly salary, or wage per day
  double allowance = 0;  // further pay every month
  double ceilingExtra1 = 0;
  double ceilingExtra2 = 0;
  int runLimit = 0;
  bool neverWritten = false;  // no year and monthly runs record, and a blank pay record
  bool blankPay = false;      // a pay record never written
  std::uint64_t seed = 0;
};

// The staff in the order they were hired (record numbers from 1), for the period whose
// last day is `closing`.
std::vector<Employee> HireStaff(int count, Date closing, std::uint64_t seed);

struct MonthPay {
  double wages = 0;
  double otherPay = 0;
};

// What the employee earned in the given month (nothing outside the employment).
MonthPay PayForMonth(const Employee& employee, int year, int month);

}  // namespace mkpayroll
