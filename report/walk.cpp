#include "report/walk.h"

#include <cstdint>
#include <string>

#include "codec/codec.h"
#include "console/console.h"
#include "platform/platform.h"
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

int BarWidth(int total) { return total < 100 ? 20 : total < 500 ? 30 : 40; }

void ShowEntry(int entry, const PersonRecord& person) {
  WriteAt(kEntryRow, kValueColumn, " " + std::to_string(entry) + " ", true);
  WriteAt(kCodeRow, kValueColumn, Get(person, kEmployeeCode), false);
  WriteAt(kNameRow, kValueColumn, Get(person, kEmployeeName), false);
}

}  // namespace

void OpenEmployeeFiles(ReportRun& run) {
  run.personChannel = OpenOnFreeChannel(run.context, kPersonFile);
  run.indexChannel = OpenOnFreeChannel(run.context, kPersonIndexFile);
}

void ShowProgress(int current, int total, int row) {
  if (total == 0) return;
  const int width = BarWidth(total);
  const int left = (80 - width) / 2;
  platform::Locate(row, left);
  const auto filled = static_cast<int>(static_cast<std::int64_t>(current) * width / total);
  console::SetColour(7, 6);
  platform::Print(std::string(static_cast<std::size_t>(filled), kBarFilled));
  console::SetColour(0, 7);
  platform::Print(std::string(static_cast<std::size_t>(width - filled), kBarRest));
  console::SetColour(7, 0);
  if (current == total) {
    console::ClearWindow(static_cast<std::int16_t>(row), static_cast<std::int16_t>(left - 2),
                         static_cast<std::int16_t>(row),
                         static_cast<std::int16_t>(left + width + 1));
  }
}

void WalkEmployees(ReportRun& run, const std::function<void()>& visit,
                   const std::function<void(Standing)>& leftOut) {
  const auto leaveOut = [&](Standing why) {
    if (leftOut) leftOut(why);
  };
  const std::int32_t count = RecordCount(run.indexChannel, PersonIndexEntry::kLength);
  ShowProgress(0, count, kProgressRow);
  for (const ScreenLabel& label : kLabels) {
    WriteAt(label.row, kLabelColumn, codec::Tis(label.text), true);
  }

  for (std::int32_t k = 1; k <= count; ++k) {
    ShowProgress(k, count, kProgressRow);
    if (!ReadImage(run.indexChannel, k, run.indexEntry.bytes)) continue;
    run.employeeRecNo = Get(run.indexEntry, kPersonRecNo);
    if (!ReadImage(run.personChannel, run.employeeRecNo, run.person.bytes)) continue;
    ShowEntry(k, run.person);

    if (Get(run.person, kStatusMark) == "D") {
      leaveOut(Standing::Deleted);
      continue;
    }
    const Employment employment = IsEmployedOn(run, run.context.closingDate);
    if (!employment.employed && employment.leftInEarlierYear) {
      leaveOut(Standing::LeftInEarlierYear);
      continue;
    }
    visit();
  }
}

}  // namespace report

