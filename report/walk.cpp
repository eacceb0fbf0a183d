/*
 * Follows the order file entry by entry to the person records and hands each employee to visit or
 * leftOut; an entry whose read was skipped reaches neither. OpenEmployeeFiles must run first,
 * because WalkEmployees takes the entry count and the records from its channels. The walk and
 * visit share the ReportRun, through which the pay-group record moves on.
 */
#include "report/walk.h"

#include <cstdint>
#include <optional>
#include <string>

#include "codec/codec.h"
#include "console/console.h"
#include "platform/screen/screen.h"
#include "report/employment.h"
#include "report/record_file.h"

namespace report {
namespace {

constexpr int kProgressRow = 24;
constexpr char kBarFilled = '=';
constexpr char kBarRest = static_cast<char>(0x86);  // a light shade

constexpr int kEntryRow = 8;
constexpr int kCodeRow = 10;
constexpr int kNameRow = 12;
constexpr int kLabelColumn = 10;
constexpr int kValueColumn = 30;

struct ScreenLabel {
  int row;
  const char8_t* text;
};
constexpr ScreenLabel kLabels[] = {
    {kEntryRow, u8" [ ลำดับที่ ]     : "},
    {kCodeRow, u8" [ รหัสพนักงาน ]  : "},
    {kNameRow, u8" [ ชื่อพนักงาน ]  : "},
};

void WriteAt(int row, int column, std::string_view text, bool lineEnd) {
  platform::Locate(row, column);
  platform::Print(text, lineEnd);
}

// 99 entries give 20 columns, 100 give 30 and 500 give 40. The widths are even, so the bar can
// stand centred.
int BarWidth(int total) { return total < 100 ? 20 : total < 500 ? 30 : 40; }

void ShowEntry(int entry, const PersonRecord& person) {
  WriteAt(kEntryRow, kValueColumn, " " + std::to_string(entry) + " ", true);
  WriteAt(kCodeRow, kValueColumn, Get(person, kEmployeeCode), false);
  WriteAt(kNameRow, kValueColumn, Get(person, kEmployeeName), false);
}

// Entry `entry` of the order file and the person record it names; none when either read
// was skipped.
std::optional<Employee> ReadEmployee(const RunFiles& files, std::int32_t entry) {
  PersonIndexEntry order;
  if (!ReadImage(files.indexChannel, entry, order.bytes)) return std::nullopt;
  Employee employee;
  employee.recNo = Get(order, kPersonRecNo);
  if (!ReadImage(files.personChannel, employee.recNo, employee.person.bytes)) return std::nullopt;
  return employee;
}

}  // namespace

void OpenEmployeeFiles(ReportRun& run) {
  run.files.personChannel = OpenOnFreeChannel(run.context, kPersonFile);
  run.files.indexChannel = OpenOnFreeChannel(run.context, kPersonIndexFile);
}

void ShowProgress(int current, int total, int row) {
  // An empty order file shows no bar, and the division below needs a total other than 0.
  if (total == 0) return;
  const int width = BarWidth(total);
  const int left = (80 - width) / 2;
  platform::Locate(row, left);
  // The product is taken in 64 bits to avoid overflow, and the division rounds down: 100 of 250 in
  // 30 columns fills 12. current must lie between 0 and total, or a negative length would become a
  // huge string size.
  const auto filled = static_cast<int>(static_cast<std::int64_t>(current) * width / total);
  console::SetColour(7, 6);
  platform::Print(std::string(static_cast<std::size_t>(filled), kBarFilled));
  console::SetColour(0, 7);
  platform::Print(std::string(static_cast<std::size_t>(width - filled), kBarRest));
  console::SetColour(7, 0);
  // The full bar is wiped with two columns on either side: 20 wide, it stands in columns 30 to 49,
  // and 28 to 51 are cleared.
  if (current == total) {
    console::ClearWindow(static_cast<std::int16_t>(row), static_cast<std::int16_t>(left - 2),
                         static_cast<std::int16_t>(row),
                         static_cast<std::int16_t>(left + width + 1));
  }
}

void WalkEmployees(ReportRun& run, const std::function<void(const Employee&)>& visit,
                   const std::function<void(const Employee&, Standing)>& leftOut) {
  const auto leaveOut = [&](const Employee& employee, Standing why) {
    if (leftOut) leftOut(employee, why);
  };
  const std::int32_t count = RecordCount(run.files.indexChannel, PersonIndexEntry::kLength);
  ShowProgress(0, count, kProgressRow);
  for (const ScreenLabel& label : kLabels) {
    WriteAt(label.row, kLabelColumn, codec::Tis(label.text), true);
  }

  for (std::int32_t k = 1; k <= count; ++k) {
    // Counted before the read, so skipped entries move the bar too; it is gone when work on the
    // last entry begins.
    ShowProgress(k, count, kProgressRow);
    const std::optional<Employee> read = ReadEmployee(run.files, k);
    if (!read) continue;
    const Employee& employee = *read;
    ShowEntry(k, employee.person);

    // Checked before the lookup, so a deleted employee leaves run.payGroup as it was.
    if (Get(employee.person, kStatusMark) == "D") {
      leaveOut(employee, Standing::Deleted);
      continue;
    }
    const Employment employment =
        IsEmployedOn(run.files.kept, employee, run.context.closingDate, run.payGroup);
    // Stored before the test below, so an employee left out still passes the record on, and visit
    // finds it in the run.
    run.payGroup = employment.payGroup;
    // Not being employed on the closing date is not enough to be left out; without
    // leftInEarlierYear the employee still goes to visit.
    if (!employment.employed && employment.leftInEarlierYear) {
      leaveOut(employee, Standing::LeftInEarlierYear);
      continue;
    }
    visit(employee);
  }
}

}  // namespace report
