/*
 * Settles from the dates alone whether an employee counts as employed, and turns to the files only
 * for someone who left in the month of the date. For such a leaver the roll record supplies a
 * group code and a run limit, the pay-group file is scanned for that code, and the two together
 * give the answer. The record the scan stopped on goes back with the result, so the caller can
 * pass it to the next test.
 */
#include "report/employment.h"

#include "codec/codec.h"
#include "platform/machine/machine.h"
#include "report/date_text.h"
#include "report/record_file.h"

namespace report {

DateVerdict JudgeDates(std::string_view date, std::string_view startDate,
                       std::string_view leaveDate) {
  const std::int32_t ref = codec::DateNumber(date);
  const std::int32_t start = codec::DateNumber(startDate);
  const std::int32_t leave = codec::DateNumber(leaveDate);
  // A leaving date of 0 sets no end, and the leaving day itself still counts as employed.
  if (start > 0 && start <= ref && (ref <= leave || leave == 0)) return DateVerdict::Employed;
  if (start <= 0 || start > ref) return DateVerdict::NotStarted;
  if (YearOf(date) > YearOf(leaveDate)) return DateVerdict::LeftEarlierYear;
  // The date is past the leaving date but not in a later year, so the years match and the months
  // alone decide: 12 against 11 is an earlier month.
  if (MonthOf(date) > MonthOf(leaveDate)) return DateVerdict::LeftEarlierMonth;
  return DateVerdict::LeftSameMonth;
}

bool SameMonthLeaverCounts(PayGroupAnswer answer, int runLimit, int recordedRuns) {
  // One more run must still fit: with a limit of 2, one recorded run gives 2 <= 2 and counts, two
  // give 3 and do not.
  return answer == PayGroupAnswer::Paid && runLimit > 0 && recordedRuns + 1 <= runLimit;
}

std::optional<PayGroupAnswer> MatchPayGroup(const PayGroupRecord& group,
                                            std::string_view groupCode) {
  if (Get(group, kInUseMark) != "*" || Get(group, kGroupCode) != groupCode) return std::nullopt;
  return Get(group, kPaidMark) == "*" ? PayGroupAnswer::Paid : PayGroupAnswer::NotPaid;
}

PayGroupLookup FindPayGroup(int channel, std::string_view groupCode,
                            const PayGroupRecord& lastGroup) {
  PayGroupLookup lookup{PayGroupAnswer::NotFound, lastGroup};
  const std::int32_t count = RecordCount(channel, PayGroupRecord::kLength);
  for (std::int32_t i = 1; i <= count; ++i) {
    // A skipped read leaves the record the lookup stands on as it was.
    PayGroupRecord candidate;
    if (!ReadImage(channel, i, candidate.bytes)) continue;
    // Taken before the match is tried, so a search that finds nothing still ends on the last
    // record read.
    lookup.group = candidate;
    if (const auto answer = MatchPayGroup(lookup.group, groupCode)) {
      if (*answer == PayGroupAnswer::NotPaid) platform::Beep();
      lookup.answer = *answer;
      return lookup;
    }
  }
  return lookup;
}

Employment IsEmployedOn(KeptFiles& files, const Employee& employee, std::string_view date,
                        const PayGroupRecord& lastGroup) {
  Employment employment{.payGroup = lastGroup};
  switch (JudgeDates(date, Get(employee.person, kStartDate), Get(employee.person, kLeaveDate))) {
    case DateVerdict::Employed: employment.employed = true; return employment;
    case DateVerdict::NotStarted:
    case DateVerdict::LeftEarlierMonth: return employment;
    case DateVerdict::LeftEarlierYear: employment.leftInEarlierYear = true; return employment;
    case DateVerdict::LeftSameMonth: break;
  }
  const RecordFile groups(files, kPayGroupFile);
  const RecordFile rolls(files, kRollFile);
  RollRecord roll;
  // The roll record is found under the employee's own record number.
  rolls.Read(employee.recNo, roll);
  const PayGroupLookup lookup =
      FindPayGroup(groups.Channel(), Get(roll, kRollGroupCode), lastGroup);
  employment.employed =
      SameMonthLeaverCounts(lookup.answer, Get(roll, kRunLimit), RecordedRuns(lookup.group));
  employment.byPayGroup = true;
  employment.payGroup = lookup.group;
  return employment;
}

}  // namespace report
