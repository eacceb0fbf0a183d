#include "report/computation.h"

#include "codec/codec.h"
#include "platform/platform.h"
#include "report/date_text.h"
#include "report/employment.h"
#include "report/record_file.h"

namespace report {
namespace {

constexpr int kMessageRow = 15;
constexpr int kMessageColumn = 30;

bool IsMonth(std::int64_t month) { return month >= 1 && month <= 12; }

Standing StandingOf(const Employment& employment) {
  if (employment.employed) return Standing::Counted;
  if (employment.leftInEarlierYear) return Standing::LeftInEarlierYear;
  return employment.byPayGroup ? Standing::PayGroupRule : Standing::NotEmployed;
}

}  // namespace

EmployeeAccount AccumulateEmployee(ReportRun& run, const Employee& employee,
                                   const PayGroupRecord& lastGroup) {
  const RunContext& context = run.context;
  const std::int32_t recNo = employee.recNo;
  const auto closingMonth = static_cast<int>(MonthOf(context.closingDate));
  // A closing date without a month adds nothing; the records are still read and repaired.
  const bool addMonths = IsMonth(closingMonth);
  // An order entry naming no record of J!Person.DAT is no employee: its blank records are
  // reset in memory but not written, so a damaged entry cannot stretch the parallel files.
  const bool onPersonFile = recNo <= RecordCount(run.personChannel, PersonRecord::kLength);

  const RecordFile system(run.files, kSystemFile);
  const bool periodRead = system.Read(1, run.system);
  const std::string openPeriod = Get(run.system, kOpenPeriod);

  const RecordFile years(run.files, kYearFile);
  if (years.Read(recNo, run.year)) RepairIfBlank(years, recNo, run.year, onPersonFile);

  const RecordFile pays(run.files, kPayFile);
  const RecordFile rolls(run.files, kRollFile);
  const bool payRead = pays.Read(recNo, run.pay);
  rolls.Read(recNo, run.roll);

  const RecordFile groups(run.files, kPayGroupFile);
  const PayGroupLookup lookup =
      FindPayGroup(groups.Channel(), Get(run.roll, kRollGroupCode), lastGroup);
  if (lookup.answer == PayGroupAnswer::NotFound) {
    platform::Locate(kMessageRow, kMessageColumn);
    platform::Print(codec::Tis(u8"ไม่พบรหัสกลุ่มการจ่าย"), true);
  }
  const int runs = RecordedRuns(lookup.group);

  EmployeeAccount account{.workings = {}, .payGroup = lookup.group};
  EmployeeWorkings& workings = account.workings;
  // Each month's employment test may look the group up again: the record the one lookup
  // stopped on is where the next starts.
  const auto standingOn = [&](std::string_view date) {
    const Employment employment = IsEmployedOn(run.files, employee, date, account.payGroup);
    account.payGroup = employment.payGroup;
    return StandingOf(employment);
  };
  for (int m = 1; addMonths && m < closingMonth; ++m) {
    AddYearMonth(workings[m], run.year, m);
    workings[m].standing = standingOn(WithMonth(context.closingDate, m));
  }

  // A record whose read was skipped is left out: its image is zero and nothing is repaired.
  if (periodRead) {
    const RecordFile monthRuns(run.files, Directory::Period, MonthRunsFileName(openPeriod),
                               MonthRunsRecord::kLength);
    if (monthRuns.Read(recNo, run.monthRuns)) {
      RepairIfBlank(monthRuns, recNo, run.monthRuns, onPersonFile);
    }
  } else {
    run.monthRuns = MonthRunsRecord{};
  }
  if (addMonths) AddRecordedRuns(workings[closingMonth], run.monthRuns, runs);

  if (payRead) RepairIfBlank(pays, recNo, run.pay, onPersonFile);
  if (addMonths) {
    AddPayRun(workings[closingMonth], run.pay);
    workings[closingMonth].standing = standingOn(context.closingDate);
  }
  return account;
}

void KeepAccount(ReportRun& run, const EmployeeAccount& account) {
  AddWorkings(run.totals, account.workings);
  run.payGroup = account.payGroup;
}

}  // namespace report
