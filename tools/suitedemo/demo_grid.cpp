#include "tools/suitedemo/demo_grid.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "codec/codec.h"
#include "console/console.h"
#include "editor/editor.h"
#include "platform/screen/screen.h"
#include "tools/suitedemo/demo_screen.h"

namespace suitedemo {
namespace {

constexpr int kMonths = 12;
constexpr int kLinesPerPage = 15;
constexpr int kGridRow = 6;  // the header on the row above, line k of a page on kGridRow + k
constexpr int kCodeField = 1;
constexpr int kFirstMonthField = 2;
constexpr int kDescriptorField = 69;
constexpr int kNameRow = 23;

// The grid's columns, in form columns: the code at the left edge (field 1's column), the
// name cut, then the twelve months, each a blank after the one before.
constexpr std::int16_t kCodeColumn = 2;
constexpr std::size_t kNameWidth = 20;
constexpr std::int16_t kNameColumn = kCodeColumn + kKeyLength + 1;
constexpr auto kFirstMonthColumn = static_cast<std::int16_t>(kNameColumn + kNameWidth + 1);

constexpr std::int16_t MonthColumn(int month) {
  return static_cast<std::int16_t>(kFirstMonthColumn + (kHoursWidth + 1) * static_cast<std::size_t>(month));
}
constexpr std::size_t kLineWidth = MonthColumn(kMonths - 1) + kHoursWidth - 1;

constexpr std::string_view kMonthNames[kMonths] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::size_t MonthItem(int month) { return static_cast<std::size_t>(kFirstMonth + month); }

// Writes the text into the line from form column `column`.
void Place(std::string& line, std::int16_t column, std::string_view text) {
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
}

// A grid line: character k stands in form column k.
std::string LineText(const EmployeeRecord& r) {
  std::string line(kLineWidth, ' ');
  Place(line, kCodeColumn, KeyOf(r[kCode]));
  Place(line, kNameColumn, codec::PadRight(r[kName], kNameWidth));
  for (int m = 0; m < kMonths; ++m) Place(line, MonthColumn(m), r[MonthItem(m)]);
  return line;
}

// The header: the editor draws it from the grid's left edge, so it starts at that column.
std::string HeaderText() {
  std::string line(kLineWidth, ' ');
  Place(line, kCodeColumn, "Code");
  Place(line, kNameColumn, "Name");
  for (int m = 0; m < kMonths; ++m) {
    const std::string_view name = kMonthNames[m];  // right-aligned over the hours
    Place(line, static_cast<std::int16_t>(MonthColumn(m) + kHoursWidth - name.size()), name);
  }
  return line.substr(static_cast<std::size_t>(kCodeColumn - 1));
}

struct GridLine {
  std::int32_t recordNumber;
  EmployeeRecord record;  // with the hours as edited
  EmployeeRecord stored;  // as last read or written
};

bool SameHours(const EmployeeRecord& a, const EmployeeRecord& b) {
  for (int m = 0; m < kMonths; ++m) {
    if (a[MonthItem(m)] != b[MonthItem(m)]) return false;
  }
  return true;
}

class HoursGrid {
 public:
  explicit HoursGrid(const EmployeeTable& table) : table_(table) {
    for (const std::int32_t recordNumber : table.RecordsInKeyOrder()) {
      const EmployeeRecord record = table.Read(recordNumber);
      lines_.push_back({recordNumber, record, record});
    }
    auto& grid = editor::GridLines();
    grid.assign(lines_.size() + 1, "");
    grid[0] = HeaderText();
    for (std::size_t i = 0; i < lines_.size(); ++i) grid[i + 1] = LineText(lines_[i].record);
    fields_.FieldCol[kCodeField] = kCodeColumn;
    fields_.FieldLen[kCodeField] = kKeyLength;
    for (int m = 0; m < kMonths; ++m) {
      const auto n = static_cast<std::size_t>(kFirstMonthField + m);
      fields_.FieldCol[n] = MonthColumn(m);
      fields_.FieldLen[n] = kHoursCode;
      fields_.FieldType[n] = kHoursType;
    }
  }

  ~HoursGrid() {
    editor::GridLines().clear();
    auto& shared = console::SharedLong();
    shared[editor::FormScroll] = 0;
    shared[editor::RedrawPending] = 0;
  }

  void Run() {
    ShowScreenTitle(u8"ชั่วโมงทำงานรายเดือน ปี 2554 / Monthly hours");
    ShowKeyHint(u8"Enter=ถัดไป  Up/Down=บรรทัด  PgUp/PgDn=หน้า  F10=บันทึก  F1=คำอธิบาย");
    if (lines_.empty()) {
      console::FlashNotice(12, 30, codec::Tis(u8"ไม่มีข้อมูล / No data"));
      return;
    }
    WriteAt(kGridRow, kCodeColumn, 7, 0, std::string(platform::kCols - 2, '-'));
    console::SharedLong()[editor::FormScroll] = 0;
    page_ = -1;
    MoveTo(0);
    for (;;) {
      const int key = EditMonth();
      const int last = static_cast<int>(lines_.size()) - 1;
      switch (key) {
        case kEnterKey:
          if (month_ < kMonths - 1) {
            ++month_;
          } else if (line_ < last) {
            MoveTo(line_ + 1);
            month_ = 0;
          }
          break;
        case kShiftTabKey:
          if (month_ > 0) {
            --month_;
          } else if (line_ > 0) {
            MoveTo(line_ - 1);
            month_ = kMonths - 1;
          }
          break;
        case kUpKey: MoveTo(std::max(line_ - 1, 0)); break;
        case kDownKey: MoveTo(std::min(line_ + 1, last)); break;
        case kPgUpKey: MoveTo(std::max(line_ - kLinesPerPage, 0)); break;
        case kPgDnKey: MoveTo(std::min(line_ + kLinesPerPage, last)); break;
        case kF1Key: ShowScreenHelp(kGridHelp); break;
        case kF10Key: Save(); break;
        case kEscKey:
          if (Leave()) return;
          break;
        default: break;
      }
      auto& shared = console::SharedLong();
      shared[editor::CursorCarry] = 0;
      shared[editor::TextScroll] = 0;
    }
  }

 private:
  std::string& Text(int field) { return fields_.FieldText[static_cast<std::size_t>(field)]; }

  // Edits the current month of the current line; the grid line follows what was typed.
  int EditMonth() {
    float key = 0, changed = 0, sound = 0;
    editor::EditField(static_cast<std::int16_t>(kFirstMonthField + month_), fields_, key, changed, sound);
    GridLine& line = lines_[static_cast<std::size_t>(line_)];
    for (int m = 0; m < kMonths; ++m) line.record[MonthItem(m)] = Text(kFirstMonthField + m);
    editor::GridLines()[static_cast<std::size_t>(line_) + 1] = LineText(line.record);
    return static_cast<int>(key);
  }

  // Puts the fields on line `index`; a line on another page brings that page.
  void MoveTo(int index) {
    line_ = index;
    const int page = index / kLinesPerPage;
    if (page != page_) {
      page_ = page;
      Text(kDescriptorField) = "," + std::to_string(kLinesPerPage) + "," + std::to_string(kGridRow) + "," +
                               std::to_string(page) + "," + std::to_string(lines_.size()) + ",";
      console::ClearWindow(kGridRow + 1, 1, kGridRow + kLinesPerPage, platform::kCols);
      console::SharedLong()[editor::RedrawPending] = 1;
    }
    const auto row = static_cast<std::int16_t>(kGridRow + index - page * kLinesPerPage + 1);
    const GridLine& line = lines_[static_cast<std::size_t>(index)];
    fields_.FieldRow[kCodeField] = row;
    Text(kCodeField) = KeyOf(line.record[kCode]);
    for (int m = 0; m < kMonths; ++m) {
      fields_.FieldRow[static_cast<std::size_t>(kFirstMonthField + m)] = row;
      Text(kFirstMonthField + m) = line.record[MonthItem(m)];
    }
    WriteAt(kNameRow, 1, 7, 0, std::string(platform::kCols, ' '));
    WriteAt(kNameRow, kCodeColumn, 14, 0, KeyOf(line.record[kCode]) + "  " + codec::TrimBlanks(line.record[kName]));
  }

  bool Changed() const {
    return std::any_of(lines_.begin(), lines_.end(), [](const GridLine& l) { return !SameHours(l.record, l.stored); });
  }

  // Writes the hours of every changed line into its record as it stands in the file now,
  // unless another workstation has given that record to another code meanwhile.
  void Save() {
    int saved = 0;
    for (GridLine& line : lines_) {
      if (SameHours(line.record, line.stored)) continue;
      EmployeeRecord current = table_.Read(line.recordNumber);
      if (KeyOf(current[kCode]) != KeyOf(line.record[kCode])) continue;
      for (int m = 0; m < kMonths; ++m) current[MonthItem(m)] = line.record[MonthItem(m)];
      if (!table_.Write(line.recordNumber, current)) continue;
      line.stored = current;
      ++saved;
    }
    console::FlashNotice(kNameRow, 40,
                         codec::Tis(u8"บันทึกแล้ว ") + std::to_string(saved) + codec::Tis(u8" รายการ / saved"));
  }

  bool Leave() {
    if (!Changed()) return true;
    float choice = 0;
    console::ChooseSaveAction(choice);
    if (choice == 1) Save();
    return choice != 3;
  }

  const EmployeeTable& table_;
  std::vector<GridLine> lines_;
  editor::FieldTable fields_;
  int line_ = 0;
  int month_ = 0;
  int page_ = -1;
};

}  // namespace

void EditMonthlyHours(const EmployeeTable& table) { HoursGrid(table).Run(); }

}  // namespace suitedemo
