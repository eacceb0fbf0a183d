#include "report/computation.h"

#include "codec/codec.h"
#include "platform/screen/screen.h"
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

EmployeeAccount AccumulateEmployee(const RunContext& context, RunFiles& files,
                                   const Employee& employee, const PayGroupRecord& lastGroup) {
  const std::int32_t recNo = employee.recNo;
  const auto closingMonth = static_cast<int>(MonthOf(context.closingDate));
  // A closing date without a month adds nothing; the records are still read and repaired.
  const bool addMonths = IsMonth(closingMonth);
  // An order entry naming no record of J!Person.DAT is no employee: its blank records are
  // reset in memory but not written, so a damaged entry cannot stretch the parallel files.
  const bool onPersonFile = recNo <= RecordCount(files.personChannel, PersonRecord::kLength);

  // A record whose read was skipped is left out: its image is zero and nothing is repaired.
  const RecordFile systemFile(files.kept, kSystemFile);
  SystemRecord system;
  const bool periodRead = systemFile.Read(1, system);
  const std::string openPeriod = Get(system, kOpenPeriod);

  const RecordFile years(files.kept, kYearFile);
  YearRecord year;
  if (years.Read(recNo, year)) RepairIfBlank(years, recNo, year, onPersonFile);

  const RecordFile pays(files.kept, kPayFile);
  const RecordFile rolls(files.kept, kRollFile);
  PayRecord pay;
  const bool payRead = pays.Read(recNo, pay);
  RollRecord roll;
  rolls.Read(recNo, roll);

  const RecordFile groups(files.kept, kPayGroupFile);
  const PayGroupLookup lookup =
      FindPayGroup(groups.Channel(), Get(roll, kRollGroupCode), lastGroup);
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
    const Employment employment = IsEmployedOn(files.kept, employee, date, account.payGroup);
    account.payGroup = employment.payGroup;
    return StandingOf(employment);
  };
  for (int m = 1; addMonths && m < closingMonth; ++m) {
    AddYearMonth(workings[m], year, m);
    workings[m].standing = standingOn(WithMonth(context.closingDate, m));
  }

  MonthRunsRecord monthRuns;  // zero unless the period was read
  if (periodRead) {
    const RecordFile monthRunsFile(files.kept, Directory::Period, MonthRunsFileName(openPeriod),
                                   MonthRunsRecord::kLength);
    if (monthRunsFile.Read(recNo, monthRuns)) {
      RepairIfBlank(monthRunsFile, recNo, monthRuns, onPersonFile);
    }
  }
  if (addMonths) AddRecordedRuns(workings[closingMonth], monthRuns, runs);

  if (payRead) RepairIfBlank(pays, recNo, pay, onPersonFile);
  if (addMonths) {
    AddPayRun(workings[closingMonth], pay);
    workings[closingMonth].standing = standingOn(context.closingDate);
  }
  return account;
}

void KeepAccount(ReportRun& run, const EmployeeAccount& account) {
  AddWorkings(run.totals, account.workings);
  run.payGroup = account.payGroup;
}

}  // namespace report
