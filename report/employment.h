// Whether an employee counts as employed on a date, and the pay-group lookup that decides
// for an employee who left in the month of that date.
#pragma once

#include <optional>
#include <string_view>

#include "report/records.h"
#include "report/report_run.h"

namespace report {

struct Employment {
  bool employed = false;
  bool leftInEarlierYear = false;
  bool byPayGroup = false;  // a leaver of the date's month, decided by the pay group
};

enum class PayGroupAnswer { Paid, NotPaid, NotFound };

// What the dates alone say. LeftSameMonth leaves the answer to the pay group.
enum class DateVerdict { Employed, NotStarted, LeftEarlierYear, LeftEarlierMonth, LeftSameMonth };
DateVerdict JudgeDates(std::string_view date, std::string_view startDate,
                       std::string_view leaveDate);

// An employee who left in the month still counts while the group is paid and has pay runs
// left below the employee's run limit.
bool SameMonthLeaverCounts(PayGroupAnswer answer, int runLimit, int recordedRuns);

// The answer of one pay-group record for the employee's group code; none when the record
// does not decide (not in use, or another group).
std::optional<PayGroupAnswer> MatchPayGroup(const PayGroupRecord& group,
                                            std::string_view groupCode);

// The employment test on a "DD-MM-YYYY" date for the employee. For a leaver of that month
// it opens P!IdPay.DAT and P!Roll.DAT, reads the roll record and looks the group up.
Employment IsEmployedOn(ReportRun& run, const Employee& employee, std::string_view date);

// Looks the roll record's group code up in the open P!IdPay.DAT on `channel`, from its first
// record; the first definition in use decides. Beeps when the group is not paid in the
// period. The pay-group image keeps the record the lookup stopped on (the last one read
// when none matched).
PayGroupAnswer FindPayGroup(ReportRun& run, int channel);

}  // namespace report
