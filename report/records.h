// The payroll record images the report shares with the other programs of the suite:
// fixed-length byte images read and written whole by record number, their fields reached
// only through the descriptions below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codec/codec.h"

namespace report {

template <std::size_t N>
struct RecordImage {
  static constexpr int kLength = static_cast<int>(N);
  std::array<std::uint8_t, N> bytes{};
};

// ------------------------------------------------------------------ pay-run amounts
//
// A pay run's amounts P1 to P35 lie one after the other in the pay record. The monthly runs
// record and the year record keep S copies (slots) of a leading run of them: each field's S
// slots side by side, a table's S slots per item, item after item. The pay record is the
// same layout with one slot.

enum class FieldType : std::uint8_t {
  Value4,  // a 4-byte value, written by the report only as zero bytes
  Double,
  Char,    // a one-byte text, reset to a space
  Int16,
  Kept,    // four bytes a reset leaves as they were
};

struct LayoutField {
  FieldType type;
  std::uint8_t items = 1;  // more than one for a table of amounts
};

constexpr std::size_t FieldWidth(FieldType type) {
  switch (type) {
    case FieldType::Value4: return 4;
    case FieldType::Double: return 8;
    case FieldType::Char: return 1;
    case FieldType::Int16: return 2;
    case FieldType::Kept: return 4;
  }
  return 0;
}

inline constexpr std::array<LayoutField, 35> kRunFields = {{
    {FieldType::Value4}, {FieldType::Value4}, {FieldType::Value4}, {FieldType::Value4},
    {FieldType::Value4},                                                    // P1-P5
    {FieldType::Double, 10}, {FieldType::Double, 15},                       // P6, P7
    {FieldType::Double}, {FieldType::Double}, {FieldType::Double}, {FieldType::Double},
    {FieldType::Double},                                                    // P8-P12
    {FieldType::Double, 10}, {FieldType::Double, 15},                       // P13, P14
    {FieldType::Double}, {FieldType::Double}, {FieldType::Double}, {FieldType::Double},
    {FieldType::Double},                                                    // P15-P19
    {FieldType::Value4},                                                    // P20
    {FieldType::Double}, {FieldType::Double}, {FieldType::Double}, {FieldType::Double},
    {FieldType::Double}, {FieldType::Double}, {FieldType::Double}, {FieldType::Double},  // P21-P28
    {FieldType::Value4},                                                    // P29
    {FieldType::Double}, {FieldType::Double}, {FieldType::Double}, {FieldType::Double},
    {FieldType::Double}, {FieldType::Double},                               // P30-P35
}};

// The pay record's own fields after P35.
inline constexpr std::array<LayoutField, 8> kPayTailFields = {{
    {FieldType::Double, 8},  // P36-P43
    {FieldType::Char},       // P44
    {FieldType::Double},     // P45
    {FieldType::Double},     // P46
    {FieldType::Char},       // P47
    {FieldType::Int16},      // P48
    {FieldType::Kept},
    {FieldType::Char},       // P49
}};

// The amounts the report reads, by field number.
inline constexpr int kWages = 22;
inline constexpr int kOtherPay = 23;
inline constexpr int kCeilingExtra1 = 32;
inline constexpr int kCeilingExtra2 = 33;

inline constexpr std::size_t kMarkerWidth = 9;
inline constexpr std::string_view kWrittenMarker = "+TAMBRIX+";

struct SlotLayout {
  int slots;   // copies of each field
  int fields;  // P1 to P<fields>
};

inline constexpr SlotLayout kPayRunSlots{1, 35};
inline constexpr SlotLayout kMonthRunsSlots{5, 35};
inline constexpr SlotLayout kYearSlots{14, 24};

constexpr std::size_t FieldSpan(const LayoutField& field, int slots) {
  return FieldWidth(field.type) * field.items * static_cast<std::size_t>(slots);
}

// Where field P<field> begins; field = fields + 1 gives the end of the amounts.
constexpr std::size_t FieldStart(SlotLayout layout, int field) {
  std::size_t at = kMarkerWidth;
  for (int p = 1; p < field; ++p) at += FieldSpan(kRunFields[p - 1], layout.slots);
  return at;
}

// Item `item` (from 1) of slot `slot` (from 1) of field P<field>.
constexpr std::size_t SlotOffset(SlotLayout layout, int field, int slot, int item = 1) {
  const std::size_t width = FieldWidth(kRunFields[field - 1].type);
  return FieldStart(layout, field) +
         width * static_cast<std::size_t>((item - 1) * layout.slots + (slot - 1));
}

constexpr std::size_t BlankTailOffset(SlotLayout layout) {
  return FieldStart(layout, layout.fields + 1);
}
constexpr std::size_t EndMarkOffset(SlotLayout layout) {
  return BlankTailOffset(layout) + static_cast<std::size_t>(layout.slots);
}
constexpr std::size_t SlotRecordLength(SlotLayout layout) { return EndMarkOffset(layout) + 1; }

constexpr std::size_t PayRecordLength() {
  std::size_t at = FieldStart(kPayRunSlots, kPayRunSlots.fields + 1);
  for (const auto& field : kPayTailFields) at += FieldSpan(field, 1);
  return at;
}

// ------------------------------------------------------------------ the records

struct SystemRecord : RecordImage<100> {};
struct PersonRecord : RecordImage<150> {};
struct PersonIndexEntry : RecordImage<15> {};
struct RollRecord : RecordImage<437> {};
struct PayGroupRecord : RecordImage<157> {};
struct PayRecord : RecordImage<PayRecordLength()> {
  static constexpr SlotLayout kLayout = kPayRunSlots;
};
struct MonthRunsRecord : RecordImage<SlotRecordLength(kMonthRunsSlots)> {
  static constexpr SlotLayout kLayout = kMonthRunsSlots;
};
struct YearRecord : RecordImage<SlotRecordLength(kYearSlots)> {
  static constexpr SlotLayout kLayout = kYearSlots;
};

// The suite's record lengths; the descriptions above must add up to them.
static_assert(PayRecord::kLength == 718);
static_assert(MonthRunsRecord::kLength == 3115);
static_assert(YearRecord::kLength == 7528);

// ------------------------------------------------------------------ single fields

template <class Record>
struct TextField {
  std::size_t offset;
  std::size_t width;
};
template <class Record>
struct Int16Field {
  std::size_t offset;
};
template <class Record>
struct Int32Field {
  std::size_t offset;
};

inline constexpr TextField<SystemRecord> kOpenPeriod{8, 7};

inline constexpr TextField<PersonRecord> kEmployeeCode{0, 9};
inline constexpr TextField<PersonRecord> kEmployeeName{9, 40};
inline constexpr TextField<PersonRecord> kStartDate{102, 10};
inline constexpr TextField<PersonRecord> kLeaveDate{112, 10};
inline constexpr TextField<PersonRecord> kStatusMark{126, 1};

inline constexpr Int32Field<PersonIndexEntry> kPersonRecNo{0};

inline constexpr TextField<RollRecord> kRollGroupCode{9, 2};
inline constexpr Int16Field<RollRecord> kRunLimit{11};

inline constexpr TextField<PayGroupRecord> kGroupCode{0, 2};
inline constexpr TextField<PayGroupRecord> kInUseMark{56, 1};
inline constexpr TextField<PayGroupRecord> kPaidMark{57, 1};
inline constexpr Int16Field<PayGroupRecord> kRecordedRuns{58};

// Get returns a copy of the field's value, never a view into the image.
template <class R>
std::string Get(const R& record, TextField<R> field) {
  return codec::GetText(record.bytes, field.offset, field.width);
}
template <class R>
std::int16_t Get(const R& record, Int16Field<R> field) {
  return codec::GetInt16(record.bytes, field.offset);
}
template <class R>
std::int32_t Get(const R& record, Int32Field<R> field) {
  return codec::GetInt32(record.bytes, field.offset);
}
template <class R>
void Put(R& record, TextField<R> field, std::string_view value) {
  codec::PutText(record.bytes, field.offset, field.width, value);
}
template <class R>
void Put(R& record, Int16Field<R> field, std::int16_t value) {
  codec::PutInt16(record.bytes, field.offset, value);
}
template <class R>
void Put(R& record, Int32Field<R> field, std::int32_t value) {
  codec::PutInt32(record.bytes, field.offset, value);
}

// ------------------------------------------------------------------ the files

enum class Directory { Master, Period };

// The name is a view: the text must outlive the PayrollFile. The constants below name string
// literals; a name made at run time (MonthRunsFileName) is kept in a string of its own.
struct PayrollFile {
  std::string_view name;
  Directory directory;
  int recordLength;
};

inline constexpr PayrollFile kPersonFile{"J!Person.DAT", Directory::Master, PersonRecord::kLength};
inline constexpr PayrollFile kPersonIndexFile{"P!InxSQL.INX", Directory::Master,
                                              PersonIndexEntry::kLength};
inline constexpr PayrollFile kSystemFile{"P!System.SYS", Directory::Period, SystemRecord::kLength};
inline constexpr PayrollFile kYearFile{"P!MperY.DAT", Directory::Master, YearRecord::kLength};
inline constexpr PayrollFile kPayFile{"P!Pay.DAT", Directory::Master, PayRecord::kLength};
inline constexpr PayrollFile kRollFile{"P!Roll.DAT", Directory::Master, RollRecord::kLength};
inline constexpr PayrollFile kPayGroupFile{"P!IdPay.DAT", Directory::Period,
                                           PayGroupRecord::kLength};

// The monthly runs file of a period, in the period directory: "P!Month." and the month of
// the open period with two digits.
std::string MonthRunsFileName(std::string_view openPeriod);

// The number of pay-run slots that count, as the computation uses it: 0 to 5.
int RecordedRuns(const PayGroupRecord& group);

// ------------------------------------------------------------------ amounts in slots

// One amount (a double field) of a slot; the pay record has the one slot 1.
template <class R>
double SlotAmount(const R& record, int field, int slot, int item = 1) {
  return codec::GetDouble(record.bytes, SlotOffset(R::kLayout, field, slot, item));
}
template <class R>
void PutSlotAmount(R& record, int field, int slot, double value, int item = 1) {
  codec::PutDouble(record.bytes, SlotOffset(R::kLayout, field, slot, item), value);
}
inline double PayAmount(const PayRecord& pay, int field) { return SlotAmount(pay, field, 1); }
inline void PutPayAmount(PayRecord& pay, int field, double value) {
  PutSlotAmount(pay, field, 1, value);
}

// ------------------------------------------------------------------ marker and reset

// Whether the record carries the suite's marker, i.e. has been written.
bool IsWritten(std::span<const std::uint8_t> image);

// The image of a never-written monthly runs or year record: the marker, every amount
// zero, the blank tail and the end mark "*".
void ResetSlotRecord(std::span<std::uint8_t> image, SlotLayout layout);
template <class R>
void ResetSlotRecord(R& record) {
  ResetSlotRecord(record.bytes, R::kLayout);
}

// The image of a never-written pay record; the four kept bytes stay as they are.
void ResetPayRecord(PayRecord& pay);

}  // namespace report
