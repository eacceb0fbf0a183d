// Whether an employee counts as employed on a date, and the pay-group lookup that decides
// for an employee who left in the month of that date.
#pragma once

#include <optional>
#include <string_view>

#include "report/record_file.h"
#include "report/records.h"
#include "report/report_run.h"

namespace report {

enum class PayGroupAnswer { Paid, NotPaid, NotFound };

// What a pay-group lookup found, and the record it stopped on: the definition that decided,
// the last record read when none did, and the record the lookup was given when it read none.
// The record is a copy, as is the one in Employment.
struct PayGroupLookup {
  PayGroupAnswer answer = PayGroupAnswer::NotFound;
  PayGroupRecord group;
};

struct Employment {
  bool employed = false;
  bool leftInEarlierYear = false;
  bool byPayGroup = false;  // a leaver of the date's month, decided by the pay group
  // The pay-group record the test's lookup stopped on; the record the test was given when it
  // looked nothing up.
  PayGroupRecord payGroup;
};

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
// it opens P!IdPay.DAT and P!Roll.DAT among the run's files (they stay open), reads the
// employee's roll record and looks its group up, starting from `lastGroup`, the record the
// run's last lookup stopped on.
Employment IsEmployedOn(KeptFiles& files, const Employee& employee, std::string_view date,
                        const PayGroupRecord& lastGroup);

// Looks `groupCode` up in the open P!IdPay.DAT on `channel`, from its first record; the first
// definition in use decides. Beeps when the group is not paid in the period. A lookup that
// reads no record (an empty file, a file not open, every read skipped) stops on `lastGroup`.
PayGroupLookup FindPayGroup(int channel, std::string_view groupCode,
                            const PayGroupRecord& lastGroup);

}  // namespace report
