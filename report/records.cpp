/*
 * Builds reset record images and recognises written ones by their marker. ResetFields walks a
 * field table and returns where it stopped, so a second table can follow the first and the asserts
 * can check the end against the computed layout. A reset image carries the marker itself, so
 * IsWritten accepts it from then on.
 */
#include "report/records.h"

#include <algorithm>
#include <cassert>

namespace report {
namespace {

constexpr int kPayRunSlotCount = kMonthRunsSlots.slots;

// Writes the reset value of every slot of every item of the fields from `at` on; returns
// the offset after them.
std::size_t ResetFields(std::span<std::uint8_t> image, std::size_t at,
                        std::span<const LayoutField> fields, int slots) {
  for (const LayoutField& field : fields) {
    const std::size_t width = FieldWidth(field.type);
    // A table field has every item repeated per slot: P6 in the monthly runs record is 10 items
    // times 5 slots, 50 doubles.
    const std::size_t copies = field.items * static_cast<std::size_t>(slots);
    for (std::size_t i = 0; i < copies; ++i, at += width) {
      switch (field.type) {
        case FieldType::Value4: codec::PutInt32(image, at, 0); break;
        case FieldType::Double: codec::PutDouble(image, at, 0.0); break;
        case FieldType::Char: codec::PutText(image, at, 1, " "); break;
        case FieldType::Int16: codec::PutInt16(image, at, 0); break;
        // Nothing is written, but the loop still moves past the four bytes so that later fields
        // stay in place.
        case FieldType::Kept: break;
      }
    }
  }
  return at;
}

void PutMarker(std::span<std::uint8_t> image) {
  codec::PutText(image, 0, kMarkerWidth, kWrittenMarker);
}

}  // namespace

std::string MonthRunsFileName(std::string_view openPeriod) {
  std::string_view month = openPeriod.substr(0, 2);
  while (!month.empty() && month.front() == ' ') month.remove_prefix(1);
  // Padding in front and keeping the last two characters gives two digits either way: " 3" becomes
  // 003, then 03, and "12" becomes 0012, then 12.
  const std::string digits = "00" + std::string(month);
  return "P!Month." + digits.substr(digits.size() - 2);
}

int RecordedRuns(const PayGroupRecord& group) {
  // A stored count of -1 becomes 0 and 9 becomes 5, so callers can use it as a slot limit.
  return std::clamp<int>(Get(group, kRecordedRuns), 0, kPayRunSlotCount);
}

bool IsWritten(std::span<const std::uint8_t> image) {
  // The size is tested first so that a short image is never read past its end.
  return image.size() >= kMarkerWidth &&
         std::equal(kWrittenMarker.begin(), kWrittenMarker.end(), image.begin());
}

void ResetSlotRecord(std::span<std::uint8_t> image, SlotLayout layout) {
  assert(image.size() == SlotRecordLength(layout));
  PutMarker(image);
  // The year record holds only P1 to P24, so the table is cut to the layout's field count.
  const auto fields = std::span(kRunFields).first(static_cast<std::size_t>(layout.fields));
  const std::size_t tail = ResetFields(image, kMarkerWidth, fields, layout.slots);
  assert(tail == BlankTailOffset(layout));
  codec::PutText(image, tail, static_cast<std::size_t>(layout.slots), "");
  // In the monthly runs record the tail takes bytes 3109 to 3113 and this mark the last byte,
  // 3114.
  codec::PutText(image, EndMarkOffset(layout), 1, "*");
}

void ResetPayRecord(PayRecord& pay) {
  PutMarker(pay.bytes);
  // The inner call resets P1 to P35 and returns where the tail fields begin. The attribute is
  // needed because end is read only by the assert, which NDEBUG removes.
  [[maybe_unused]] const std::size_t end =
      ResetFields(pay.bytes, ResetFields(pay.bytes, kMarkerWidth, kRunFields, 1), kPayTailFields, 1);
  assert(end == PayRecord::kLength);
}

}  // namespace report
