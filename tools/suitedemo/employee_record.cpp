/*
 * Describes the fixed-width employee record in one table of widths and derives everything else
 * from it: offsets, total length, the conversion to and from the data file's bytes, and the record
 * list's columns. Changing a width or the order of items moves all later items, so data files
 * already written would no longer be read correctly.
 */
#include "tools/suitedemo/employee_record.h"

#include <cassert>

namespace suitedemo {
namespace {

struct LeadingItem {
  std::size_t width;
  bool listed;  // shown as a column of the record list
};

// The entries must stand in the order of the Item values before kFirstMonth, since the item number
// is the subscript.
constexpr std::array<LeadingItem, kFirstMonth> kLeadingItems = {{
    {kKeyLength, true},    // code
    {30, true},            // name
    {10, true},            // start date
    {13, false},           // monthly pay: 10 integer places, the point, 2 decimals
    {5, false},            // start time
    {kHoursWidth, false},  // hours a day
    {1, false},            // pay group
}};

// Each offset is the sum of the widths before it: the name starts at 8, the start date at 38, the
// monthly pay at 48 and January at 73. The twelve months of 6 bytes follow, which makes the record
// 145 bytes long.
constexpr std::array<codec::FieldPlace, kItemCount> Layout() {
  std::array<codec::FieldPlace, kItemCount> layout{};
  std::size_t offset = 0;
  for (int item = 0; item < kItemCount; ++item) {
    const std::size_t width = item < kFirstMonth ? kLeadingItems[static_cast<std::size_t>(item)].width : kHoursWidth;
    layout[static_cast<std::size_t>(item)] = {offset, width, codec::FieldKind::Text};
    offset += width;
  }
  return layout;
}

constexpr auto kLayout = Layout();

const codec::FieldPlace& Place(int item) {
  assert(item >= 0 && item < kItemCount);
  return kLayout[static_cast<std::size_t>(item)];
}

}  // namespace

std::size_t ItemWidth(int item) { return Place(item).width; }

std::size_t RecordLength() { return kLayout.back().offset + kLayout.back().width; }

EmployeeRecord BlankRecord() {
  EmployeeRecord record;
  for (int item = 0; item < kItemCount; ++item)
    record[static_cast<std::size_t>(item)] = std::string(ItemWidth(item), ' ');
  return record;
}

EmployeeRecord RecordFromImage(codec::ConstBytes image) {
  EmployeeRecord record;
  for (int item = 0; item < kItemCount; ++item) {
    record[static_cast<std::size_t>(item)] = codec::GetText(image, Place(item).offset, Place(item).width);
  }
  return record;
}

std::vector<std::uint8_t> ImageOfRecord(const EmployeeRecord& record) {
  // Blanks, not zero bytes, are the filler throughout the record.
  std::vector<std::uint8_t> image(RecordLength(), ' ');
  for (int item = 0; item < kItemCount; ++item) {
    codec::PutText(image, Place(item).offset, Place(item).width, record[static_cast<std::size_t>(item)]);
  }
  return image;
}

std::vector<std::int32_t> ListWidths() {
  std::vector<std::int32_t> widths;
  for (const auto& leading : kLeadingItems) {
    const auto width = static_cast<std::int32_t>(leading.width);
    // A negative width tells the list to step over the field without showing it, so 13 for the
    // monthly pay becomes -13.
    widths.push_back(leading.listed ? width : -width);
  }
  // The months go in as one hidden field of 145 - 73 = 72 bytes, so that the widths still add up
  // to the whole record.
  widths.push_back(-static_cast<std::int32_t>(RecordLength() - Place(kFirstMonth).offset));
  return widths;
}

std::string KeyOf(const std::string& code) { return codec::PadRight(code, kKeyLength); }

}  // namespace suitedemo
