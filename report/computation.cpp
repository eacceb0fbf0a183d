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

Standing StandingOn(ReportRun& run, const Employee& employee, std::string_view date) {
  const Employment employment = IsEmployedOn(run, employee, date);
  if (employment.employed) return Standing::Counted;
  if (employment.leftInEarlierYear) return Standing::LeftInEarlierYear;
  return employment.byPayGroup ? Standing::PayGroupRule : Standing::NotEmployed;
}

}  // namespace

EmployeeWorkings AccumulateEmployee(ReportRun& run, const Employee& employee) {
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
  if (FindPayGroup(run, groups.Channel()) == PayGroupAnswer::NotFound) {
    platform::Locate(kMessageRow, kMessageColumn);
    platform::Print(codec::Tis(u8"ไม่พบรหัสกลุ่มการจ่าย"), true);
  }
  const int runs = RecordedRuns(run.payGroup);

  EmployeeWorkings workings;
  for (int m = 1; addMonths && m < closingMonth; ++m) {
    AddYearMonth(workings[m], run.year, m);
    workings[m].standing = StandingOn(run, employee, WithMonth(context.closingDate, m));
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
    workings[closingMonth].standing = StandingOn(run, employee, context.closingDate);
  }
  AddWorkings(run.totals, workings);
  return workings;
}

}  // namespace report
