/*
 * Writes the files of a made-up company for one open period. The period gives the closing date,
 * the staff are hired for that date, and small functions turn each employee into records that
 * OutputFile writes under the employee's record number, the same in every staff file. The
 * directories named by CompanyDirectories have to be there before WriteSampleCompany is called.
 * The index of persons comes last, since it needs the whole staff sorted by code.
 */
#include "tools/mkpayroll/sample_company.h"

#include <algorithm>
#include <cmath>

#include "codec/codec.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "report/records.h"
#include "tools/mkpayroll/staff.h"

namespace mkpayroll {
namespace {

using namespace report;

// Where the report looks for the open period before it knows it.
constexpr std::string_view kStartPeriodDirectory = "Y2554M12";

// "12-2554" gives "Y2554M12". The positions are right only for a text that IsPeriod accepts.
std::string PeriodDirectory(std::string_view period) {
  return "Y" + std::string(period.substr(3, 4)) + "M" + std::string(period.substr(0, 2));
}

// A payroll file written afresh: whatever an earlier company left there is deleted first.
class OutputFile {
 public:
  OutputFile(const std::string& directory, const PayrollFile& file) {
    const std::string path = directory + std::string(file.name);
    {
      // A file that is not there yet is no failure; another error ends the program with status 1.
      // The inner block brings the caller's trap back before the file is opened.
      platform::TrapScope missingIsFine([](int code) {
        if (code == platform::kFileNotFound) return platform::TrapAnswer::Skip;
        platform::EndProgram(1);
      });
      platform::DeleteFile(path);
    }
    channel_ = platform::FreeChannel();
    platform::OpenFile(channel_, path, file.recordLength);
  }
  ~OutputFile() { platform::CloseFile(channel_); }
  // A copy would close the same channel a second time.
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  template <class R>
  void Write(std::int32_t recNo, const R& record) const {
    platform::WriteRecord(channel_, recNo, record.bytes);
  }

 private:
  int channel_ = 0;
};

void WritePeriodRecord(const std::string& directory, std::string_view period) {
  SystemRecord system;
  Put(system, kOpenPeriod, period);
  // The temporary closes the file at the end of this statement.
  OutputFile(directory, kSystemFile).Write(1, system);
}

void WritePayGroups(const std::string& directory) {
  OutputFile file(directory, kPayGroupFile);
  std::int32_t recNo = 0;
  for (const PayGroupDefinition& d : PayGroupDefinitions()) {
    PayGroupRecord group;
    Put(group, kGroupCode, d.code);
    Put(group, kInUseMark, d.inUse);
    Put(group, kPaidMark, d.paid);
    Put(group, kRecordedRuns, d.recordedRuns);
    file.Write(++recNo, group);
  }
}

PersonRecord PersonOf(const Employee& e) {
  PersonRecord person;
  Put(person, kEmployeeCode, e.code);
  Put(person, kEmployeeName, e.name);
  Put(person, kStartDate, DateText(FromSerial(e.startSerial)));
  // A leave serial of 0 means the employee has not left, and the date stays blank. A deleted
  // employee keeps the record and is only marked "D".
  Put(person, kLeaveDate, e.leaveSerial == 0 ? "" : DateText(FromSerial(e.leaveSerial)));
  Put(person, kStatusMark, e.deleted ? "D" : " ");
  return person;
}

RollRecord RollOf(const Employee& e) {
  RollRecord roll;
  Put(roll, kRollGroupCode, e.group->code);
  Put(roll, kRunLimit, static_cast<std::int16_t>(e.runLimit));
  return roll;
}

YearRecord YearOf(const Employee& e, Date closing) {
  YearRecord year;
  ResetSlotRecord(year);
  // The open month is left out, as SplitOpenMonth deals with it. With December open, slots 1 to 11
  // are filled; with January open, none.
  for (int m = 1; m < closing.month; ++m) {
    const MonthPay pay = PayForMonth(e, closing.year, m);
    PutSlotAmount(year, kWages, m, pay.wages);
    PutSlotAmount(year, kOtherPay, m, pay.otherPay);
  }
  return year;
}

// The open month's pay split over its pay runs: the runs recorded so far go to the monthly
// runs record, the run being prepared to the pay record. A leaver is paid only in the runs
// up to the run limit.
void SplitOpenMonth(const Employee& e, Date closing, MonthRunsRecord& runs, PayRecord& pay) {
  ResetSlotRecord(runs);
  ResetPayRecord(pay);
  const MonthPay month = PayForMonth(e, closing.year, closing.month);
  // At least 1, so that share never divides by zero, and at most 5. A run limit of 1 in a group
  // with two runs a month puts the whole pay in run 1.
  const int paidRuns = std::clamp(std::min(e.runLimit, e.group->runsPerMonth), 1, 5);
  const auto share = [&](double amount, int run) {
    if (run > paidRuns) return 0.0;
    // Rounded to two decimals, with the last paid run taking what is left so that the shares add
    // up to the month. 1000.00 over three runs is 333.33, 333.33 and 333.34.
    const double part = std::round(amount / paidRuns * 100) / 100;
    return run < paidRuns ? part : amount - part * (paidRuns - 1);
  };
  for (int run = 1; run <= e.group->recordedRuns; ++run) {
    PutSlotAmount(runs, kWages, run, share(month.wages, run));
    PutSlotAmount(runs, kOtherPay, run, share(month.otherPay, run));
  }
  // The run after the recorded ones is the one being prepared. It may lie beyond paidRuns, and
  // then its share is 0 and the ceiling extras are left out too.
  const int current = e.group->recordedRuns + 1;
  PutPayAmount(pay, kWages, share(month.wages, current));
  PutPayAmount(pay, kOtherPay, share(month.otherPay, current));
  if (current <= paidRuns && month.wages > 0) {
    PutPayAmount(pay, kCeilingExtra1, e.ceilingExtra1);
    PutPayAmount(pay, kCeilingExtra2, e.ceilingExtra2);
  }
}

}  // namespace

bool IsPeriod(std::string_view period) {
  // The length comes first, so the positions used below exist.
  if (period.size() != 7 || period[2] != '-') return false;
  const auto digits = [&](std::size_t from, std::size_t n) {
    return std::all_of(period.begin() + static_cast<long>(from),
                       period.begin() + static_cast<long>(from + n),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::int64_t month = codec::LeadingNumber(period.substr(0, 2));
  // The numbers count only if their places hold nothing but digits. "13-2554" fails on the month
  // and "12-0999" on the year.
  return digits(0, 2) && digits(3, 4) && month >= 1 && month <= 12 &&
         codec::LeadingNumber(period.substr(3, 4)) >= 1000;
}

std::vector<std::string> CompanyDirectories(const CompanyOptions& options) {
  std::vector<std::string> dirs = {"MASTER", std::string(kStartPeriodDirectory), "PROG"};
  const std::string own = PeriodDirectory(options.period);
  // Keeps a directory from being listed twice: "01-2555" adds "Y2555M01", while "12-2554" adds
  // nothing.
  if (own != kStartPeriodDirectory) dirs.push_back(own);
  return dirs;
}

void WriteSampleCompany(const std::string& dir, const CompanyOptions& options) {
  // The last day of the open month, used both for hiring the staff and for working out their pay.
  const Date closing = LastDayOf(static_cast<int>(codec::LeadingNumber(options.period.substr(3, 4))),
                                 static_cast<int>(codec::LeadingNumber(options.period.substr(0, 2))));
  const std::string master = dir + "MASTER/";
  const std::string period = dir + PeriodDirectory(options.period) + "/";

  // Written to the fixed directory whatever the period is, because the report starts there to
  // learn which one is open. The period's own directory gets the same record when it is another
  // one.
  WritePeriodRecord(dir + std::string(kStartPeriodDirectory) + "/", options.period);
  if (PeriodDirectory(options.period) != kStartPeriodDirectory) {
    WritePeriodRecord(period, options.period);
  }
  WritePayGroups(period);

  const std::vector<Employee> staff = HireStaff(options.employees, closing, options.seed);
  const OutputFile persons(master, kPersonFile);
  const OutputFile rolls(master, kRollFile);
  const OutputFile pays(master, kPayFile);
  const OutputFile years(master, kYearFile);
  // This file's name depends on the period, so its description is put together here. It is needed
  // only while the constructor runs.
  const OutputFile monthRuns(period, {MonthRunsFileName(options.period), Directory::Period,
                                      MonthRunsRecord::kLength});
  for (const Employee& e : staff) {
    persons.Write(e.recNo, PersonOf(e));
    rolls.Write(e.recNo, RollOf(e));
    MonthRunsRecord runs;
    PayRecord pay;
    SplitOpenMonth(e, closing, runs, pay);
    // An employee without pay still gets a blank record here, so the pay file has a record for
    // each employee.
    pays.Write(e.recNo, e.neverWritten || e.blankPay ? PayRecord{} : pay);
    if (e.neverWritten) continue;  // hired last: those files end before his record
    years.Write(e.recNo, YearOf(e, closing));
    monthRuns.Write(e.recNo, runs);
  }

  // The employee order: by code, so by department and then in the order of hiring.
  const OutputFile index(master, kPersonIndexFile);
  // Pointers into staff, which must not grow or be reordered while they are in use.
  std::vector<const Employee*> order;
  order.reserve(staff.size());
  for (const Employee& e : staff) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(),
                   [](const Employee* a, const Employee* b) { return a->code < b->code; });
  std::int32_t entry = 0;
  // The entry number is the place in code order and its content is the person's record number. If
  // the first code belongs to record 3, entry 1 holds 3.
  for (const Employee* e : order) {
    PersonIndexEntry item;
    Put(item, kPersonRecNo, e->recNo);
    index.Write(++entry, item);
  }
}

}  // namespace mkpayroll
