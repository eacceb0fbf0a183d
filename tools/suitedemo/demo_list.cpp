#include "tools/suitedemo/demo_list.h"

#include "browse/browse.h"
#include "codec/codec.h"
#include "tools/suitedemo/demo_form.h"
#include "tools/suitedemo/demo_screen.h"

namespace suitedemo {
namespace {

constexpr std::int16_t kTop = 4;
constexpr std::int16_t kLeft = 6;
constexpr std::int16_t kRows = 15;
constexpr std::int16_t kMode = 0;  // leaf entries address the data file

constexpr int kColumnGap = 3;  // the list's space between two shown fields

// A heading word over each shown field.
std::string Heading() {
  // Padding to field width plus gap starts the next word over its own column.
  return codec::PadRight(codec::Tis(u8"รหัส"), ItemWidth(kCode) + kColumnGap) +
         codec::PadRight(codec::Tis(u8"ชื่อ - นามสกุล"), ItemWidth(kName) + kColumnGap) + codec::Tis(u8"วันเริ่มงาน");
}

}  // namespace

void BrowseEmployees(const EmployeeTable& table) {
  const auto widths = ListWidths();
  const std::string heading = Heading();
  for (;;) {
    ShowScreenTitle(u8"รายชื่อพนักงาน / Employee list");
    ShowKeyHint(u8"Enter=เลือก  F7=ค้นหา  Alt-F1..F3=คอลัมน์ค้นหา  F1=คำอธิบาย");
    // Each visit of the list starts without a find text, so that one Esc leaves it.
    editor::FieldTable findField;
    const std::string key =
        browse::ListRecords(static_cast<std::int16_t>(table.IndexChannel()), kTop, kLeft, kRows, kLanguage, heading,
                            widths, static_cast<std::int16_t>(widths.size()), kKeyLength, kMode, findField);
    if (codec::TrimBlanks(key).empty()) return;
    if (const std::int32_t recordNumber = table.Find(key)) EditEmployee(table, recordNumber);
  }
}

}  // namespace suitedemo
