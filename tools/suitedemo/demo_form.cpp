#include "tools/suitedemo/demo_form.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "calendar/calendar.h"
#include "codec/codec.h"
#include "console/console.h"
#include "editor/editor.h"
#include "indexfile/indexfile.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "tools/suitedemo/demo_screen.h"

namespace suitedemo {
namespace {

constexpr std::int16_t kSpinType = -1;  // the pay group: a spin choice, not an editor field

struct FormLine {
  int item;
  std::int16_t type;
  std::int16_t length;  // the editor's length, a code for number fields
  const char8_t* english;
  const char8_t* thai;
};

// English label, field, Thai label: the fields stand in one column, each Thai label three
// columns after its field's end.
constexpr std::array<FormLine, 7> kLines = {{
    {kCode, 0, kKeyLength, u8"Code", u8"รหัสพนักงาน"},
    {kName, 0, 30, u8"Name", u8"ชื่อ - นามสกุล"},
    {kStartDate, 11, 10, u8"Start date", u8"วันที่เริ่มงาน (วว-ดด-ปปปป)"},
    {kStartTime, 13, 5, u8"Start time", u8"เวลาเข้างาน"},
    {kMonthlyPay, kPayType, kPayCode, u8"Monthly pay", u8"เงินเดือน (บาท)"},
    {kDayHours, kHoursType, kHoursCode, u8"Hours a day", u8"ชั่วโมงทำงานต่อวัน"},
    {kPayGroup, kSpinType, 1, u8"Pay group", u8"ประเภทการจ่าย"},
}};
constexpr int kLineCount = static_cast<int>(kLines.size());
constexpr int kCodeLine = 0, kNameLine = 1, kDateLine = 2, kTimeLine = 3, kLastLine = kLineCount - 1;

constexpr int kFrameTop = 5, kFrameBottom = 20, kFrameLeft = 3, kFrameRight = 77;
constexpr int kThaiSingleFrame = 4;
constexpr int kFirstRow = 7;
constexpr int kLabelColumn = 6;
constexpr int kFieldColumn = 22;

const std::array<std::string, 3> kPayGroups = {codec::Tis(u8"รายเดือน"), codec::Tis(u8"รายวัน"),
                                               codec::Tis(u8"รายชั่วโมง")};

// The templates a blank date or time field shows while it is edited; a record keeps blanks.
const std::string kDateTemplate = "DD-MM-YYYY";
const std::string kTimeTemplate = "HH:MM";

std::int16_t Row(int line) { return static_cast<std::int16_t>(kFirstRow + 2 * line); }
std::int16_t FieldNumber(int line) { return static_cast<std::int16_t>(line + 1); }
bool IsNumber(const FormLine& l) { return l.type == kPayType || l.type == kHoursType; }

std::size_t ShownWidth(const FormLine& l) {
  if (l.type == kSpinType) return kPayGroups[2].size();
  return IsNumber(l) ? static_cast<std::size_t>(l.length / 10 + 1 + l.length % 10) : static_cast<std::size_t>(l.length);
}

bool Blank(const std::string& text) { return codec::TrimBlanks(text).empty(); }

class Form {
 public:
  Form(const EmployeeTable& table, std::int32_t recordNumber) : table_(table), recordNumber_(recordNumber) {
    EmployeeRecord record = recordNumber == 0 ? NewRecord() : table.Read(recordNumber);
    for (std::size_t i = 0; i < kLines.size(); ++i) {
      const FormLine& l = kLines[i];
      if (l.type == kSpinType) continue;
      const auto n = static_cast<std::size_t>(FieldNumber(static_cast<int>(i)));
      fields_.FieldRow[n] = Row(static_cast<int>(i));
      fields_.FieldCol[n] = kFieldColumn;
      fields_.FieldLen[n] = l.length;
      fields_.FieldType[n] = l.type;
      fields_.FieldText[n] = codec::PadRight(record[static_cast<std::size_t>(l.item)], ShownWidth(l));
    }
    const auto group = codec::LeadingNumber(record[kPayGroup]);
    payGroup_ = static_cast<std::int16_t>(group >= 1 && group <= 3 ? group : 1);
    base_ = record;
    shown_ = Current();
  }

  FormOutcome Run() {
    Draw();
    GoTo(kCodeLine);
    for (;;) {
      switch (EditLine()) {
        case kEnterKey:
          if (line_ == kLastLine) {
            if (Save()) return FormOutcome::Saved;
            break;
          }
          [[fallthrough]];
        case kDownKey:
        case kCtrlJKey:
        case kCtrlNKey:
        case kCtrlYKey: line_ = (line_ + 1) % kLineCount; break;
        case kUpKey:
        case kShiftTabKey: line_ = (line_ + kLineCount - 1) % kLineCount; break;
        case kF1Key: ShowScreenHelp(kFormHelp); break;
        case kF10Key:
          if (Save()) return FormOutcome::Saved;
          break;
        case kF8Key:
          if (Delete()) return FormOutcome::Deleted;
          break;
        case kEscKey:
          if (auto outcome = Leave()) return *outcome;
          break;
        default: break;
      }
    }
  }

 private:
  static EmployeeRecord NewRecord() {
    EmployeeRecord record = BlankRecord();
    record[kMonthlyPay] = editor::NumberFieldText(0, kPayType, kPayCode);
    record[kDayHours] = editor::NumberFieldText(0, kHoursType, kHoursCode);
    for (int m = 0; m < 12; ++m) {
      record[static_cast<std::size_t>(kFirstMonth + m)] = editor::NumberFieldText(0, kHoursType, kHoursCode);
    }
    return record;
  }

  std::string& Text(int line) { return fields_.FieldText[static_cast<std::size_t>(FieldNumber(line))]; }

  // The record as the form shows it now.
  EmployeeRecord Current() {
    EmployeeRecord record = base_;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
      if (kLines[i].type == kSpinType) continue;
      std::string text = Text(static_cast<int>(i));
      if (text == kDateTemplate || text == kTimeTemplate) text = std::string(text.size(), ' ');
      record[static_cast<std::size_t>(kLines[i].item)] = text;
    }
    record[kPayGroup] = std::to_string(payGroup_);
    return record;
  }

  void Draw() {
    ShowScreenTitle(recordNumber_ == 0 ? u8"เพิ่มพนักงาน / Add an employee" : u8"แก้ไขข้อมูลพนักงาน / Change an employee");
    // The Thai font's own box pieces: the code page 437 line codes of the table frame are
    // Thai letters on this display.
    platform::DrawFrame(kFrameTop - 1, kFrameLeft - 1, kFrameBottom - 1, kFrameRight - 1, kThaiSingleFrame, 0x07);
    for (std::size_t i = 0; i < kLines.size(); ++i) {
      const FormLine& l = kLines[i];
      const int row = Row(static_cast<int>(i));
      WriteAt(row, kLabelColumn, 7, 0, codec::Tis(l.english));
      WriteAt(row, kFieldColumn + static_cast<int>(ShownWidth(l)) + 3, 7, 0, codec::Tis(l.thai));
      WriteAt(row, kFieldColumn, 7, 0, l.type == kSpinType ? SpinText() : Text(static_cast<int>(i)));
    }
    ShowKeyHint(u8"Enter=ถัดไป  Up=ก่อนหน้า  F10=บันทึก  F8=ลบ  F1=คำอธิบาย");
  }

  // The pay group as the spin choice shows it: centred in the longest option's width.
  std::string SpinText() const {
    const std::string& option = kPayGroups[static_cast<std::size_t>(payGroup_ - 1)];
    const std::size_t width = kPayGroups[2].size();
    const std::size_t left = (width - option.size() + 1) / 2;
    return codec::PadRight(std::string(left, ' ') + option, width);
  }

  // The program moves the operator to a line of its choice: the cursor starts afresh.
  void GoTo(int line) {
    line_ = line;
    auto& shared = console::SharedLong();
    shared[editor::CursorCarry] = 0;
    shared[editor::TextScroll] = 0;
  }

  // Edits the current line; the code of the key that ended it.
  int EditLine() {
    float key = 0;
    if (kLines[static_cast<std::size_t>(line_)].type == kSpinType) {
      std::int16_t frame = 1;
      payGroup_ = console::SpinChoice(kPayGroups, static_cast<std::int16_t>(kPayGroups.size()), payGroup_, Row(line_),
                                      kFieldColumn, key, frame);
    } else {
      float changed = 0;
      float sound = 0;
      editor::EditField(FieldNumber(line_), fields_, key, changed, sound);
    }
    console::SharedLong()[editor::RedrawPending] = 0;  // the form is never scrolled
    return static_cast<int>(key);
  }

  void Notice(int line, std::u8string_view text) {
    console::FlashNotice(Row(line), kFieldColumn, codec::Tis(text));
    GoTo(line);
  }

  // A record that may be saved: a code, a name, a date and a time that pass their checks.
  bool Complete(const EmployeeRecord& record) {
    if (Blank(record[kCode])) {
      Notice(kCodeLine, u8"กรุณาใส่รหัสพนักงาน / Code is blank");
      return false;
    }
    if (Blank(record[kName])) {
      Notice(kNameLine, u8"กรุณาใส่ชื่อ / Name is blank");
      return false;
    }
    float mode = 1;
    calendar::CheckDate(record[kStartDate], Row(kDateLine), kFieldColumn, mode);
    if (mode == 99) {
      GoTo(kDateLine);
      return false;
    }
    mode = 0;
    calendar::CheckTime(record[kStartTime], Row(kTimeLine), kFieldColumn, mode);
    if (mode == 99) {
      GoTo(kTimeLine);
      return false;
    }
    return true;
  }

  // What a status other than done tells the operator.
  void Refused(std::int16_t status) {
    if (status == indexfile::StatusDuplicate) {
      indexfile::FlashStatus(Row(kCodeLine), kFieldColumn, 1);
      GoTo(kCodeLine);
    } else if (status == indexfile::StatusNotFound || status == indexfile::StatusEmpty) {
      indexfile::FlashStatus(Row(kCodeLine), kFieldColumn, 2);
    } else {
      Notice(line_, u8"ยังไม่ได้บันทึก / Not saved");
    }
  }

  bool Save() {
    const EmployeeRecord record = Current();
    if (!Complete(record)) return false;
    std::int32_t recordNumber = recordNumber_;
    std::int16_t status = indexfile::StatusOk;
    if (recordNumber_ == 0) {
      status = table_.Add(record[kCode], recordNumber);
    } else if (KeyOf(record[kCode]) != KeyOf(base_[kCode])) {
      status = table_.Move(base_[kCode], record[kCode], recordNumber);
    } else if (table_.Find(record[kCode]) != recordNumber_) {
      status = indexfile::StatusNotFound;  // another workstation deleted or moved it
    }
    if (status != indexfile::StatusOk) {
      Refused(status);
      return false;
    }
    if (!table_.Write(recordNumber, record)) {
      Refused(indexfile::StatusLockAbandoned);
      return false;
    }
    recordNumber_ = recordNumber;
    base_ = record;
    shown_ = record;
    return true;
  }

  bool Delete() {
    if (recordNumber_ == 0) {
      platform::Beep();
      return false;
    }
    if (!AskYesNo(u8" ลบข้อมูลพนักงานรายนี้ / Delete this employee ?")) return false;
    std::int32_t recordNumber = 0;
    const std::int16_t status = table_.Remove(base_[kCode], recordNumber);
    if (status != indexfile::StatusOk) {
      Refused(status);
      return false;
    }
    return true;
  }

  // Esc: a changed form asks whether to save it first; nothing when the operator goes on.
  std::optional<FormOutcome> Leave() {
    if (Current() == shown_) return FormOutcome::Left;
    float choice = 0;
    console::ChooseSaveAction(choice);
    if (choice == 1) return Save() ? std::optional(FormOutcome::Saved) : std::nullopt;
    if (choice == 2) return FormOutcome::Left;
    return std::nullopt;
  }

  const EmployeeTable& table_;
  std::int32_t recordNumber_;
  editor::FieldTable fields_;
  EmployeeRecord base_;   // the record as read (or new); what the form does not show comes from it
  EmployeeRecord shown_;  // the record as the form first showed it, to tell a change
  std::int16_t payGroup_ = 1;
  int line_ = kCodeLine;
};

}  // namespace

FormOutcome EditEmployee(const EmployeeTable& table, std::int32_t recordNumber) {
  return Form(table, recordNumber).Run();
}

}  // namespace suitedemo
