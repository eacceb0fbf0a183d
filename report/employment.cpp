#include "report/employment.h"

#include "codec/codec.h"
#include "platform/platform.h"
#include "report/date_text.h"
#include "report/record_file.h"

namespace report {

DateVerdict JudgeDates(std::string_view date, std::string_view startDate,
                       std::string_view leaveDate) {
  const std::int32_t ref = codec::DateNumber(date);
  const std::int32_t start = codec::DateNumber(startDate);
  const std::int32_t leave = codec::DateNumber(leaveDate);
  if (start > 0 && start <= ref && (ref <= leave || leave == 0)) return DateVerdict::Employed;
  if (start <= 0 || start > ref) return DateVerdict::NotStarted;
  if (YearOf(date) > YearOf(leaveDate)) return DateVerdict::LeftEarlierYear;
  if (MonthOf(date) > MonthOf(leaveDate)) return DateVerdict::LeftEarlierMonth;
  return DateVerdict::LeftSameMonth;
}

bool SameMonthLeaverCounts(PayGroupAnswer answer, int runLimit, int recordedRuns) {
  return answer == PayGroupAnswer::Paid && runLimit > 0 && recordedRuns + 1 <= runLimit;
}

std::optional<PayGroupAnswer> MatchPayGroup(const PayGroupRecord& group,
                                            std::string_view groupCode) {
  if (Get(group, kInUseMark) != "*" || Get(group, kGroupCode) != groupCode) return std::nullopt;
  return Get(group, kPaidMark) == "*" ? PayGroupAnswer::Paid : PayGroupAnswer::NotPaid;
}

PayGroupAnswer FindPayGroup(ReportRun& run, int channel) {
  const std::string groupCode = Get(run.roll, kRollGroupCode);
  const std::int32_t count = RecordCount(channel, PayGroupRecord::kLength);
  for (std::int32_t i = 1; i <= count; ++i) {
    PayGroupRecord candidate;
    if (!ReadImage(channel, i, candidate.bytes)) continue;
    run.payGroup = candidate;
    if (const auto answer = MatchPayGroup(run.payGroup, groupCode)) {
      if (*answer == PayGroupAnswer::NotPaid) platform::Beep();
      return *answer;
    }
  }
  return PayGroupAnswer::NotFound;
}

Employment IsEmployedOn(ReportRun& run, const Employee& employee, std::string_view date) {
  switch (JudgeDates(date, Get(employee.person, kStartDate), Get(employee.person, kLeaveDate))) {
    case DateVerdict::Employed: return {true, false};
    case DateVerdict::NotStarted:
    case DateVerdict::LeftEarlierMonth: return {false, false};
    case DateVerdict::LeftEarlierYear: return {false, true};
    case DateVerdict::LeftSameMonth: break;
  }
  const RecordFile groups(run.files, kPayGroupFile);
  const RecordFile rolls(run.files, kRollFile);
  rolls.Read(employee.recNo, run.roll);
  const PayGroupAnswer answer = FindPayGroup(run, groups.Channel());
  return {SameMonthLeaverCounts(answer, Get(run.roll, kRunLimit), RecordedRuns(run.payGroup)),
          false, true};
}

}  // namespace report
