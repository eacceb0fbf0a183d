// The employee record of the demo table: code, Thai name, start date, monthly pay, start
// time, hours a day, pay group and twelve monthly hours, every one of them a text, so that
// the record list shows them as stored. The layout is described once, in the .cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/codec.h"

namespace suitedemo {

enum Item : int {
  kCode,
  kName,
  kStartDate,   // "DD-MM-YYYY", Buddhist era
  kMonthlyPay,  // the field text of a type-98 field of code kPayCode
  kStartTime,   // "HH:MM"
  kDayHours,    // the field text of a type-99 field of code kHoursCode
  kPayGroup,    // "1" monthly, "2" daily, "3" hourly
  kFirstMonth,  // January's hours (type 99, code kHoursCode); the other months follow
  kItemCount = kFirstMonth + 12,
};

inline constexpr std::int16_t kPayType = 98;
inline constexpr std::int16_t kPayCode = 102;
inline constexpr std::int16_t kHoursType = 99;
inline constexpr std::int16_t kHoursCode = 32;
inline constexpr int kKeyLength = 8;
inline constexpr std::size_t kHoursWidth = 6;  // the text of kHoursCode: 3 places, ":", 2

using EmployeeRecord = std::array<std::string, kItemCount>;

// Width in bytes of one item, and of the whole data record.
std::size_t ItemWidth(int item);
std::size_t RecordLength();

// Every item blank-filled to its width.
EmployeeRecord BlankRecord();
// The record read from its image, and the image of a record (items cut or padded).
EmployeeRecord RecordFromImage(codec::ConstBytes image);
std::vector<std::uint8_t> ImageOfRecord(const EmployeeRecord& record);

// The widths the record list reads the data record by: the code, the name and the start
// date shown, the rest read but not shown (the twelve months as one field).
std::vector<std::int32_t> ListWidths();

// The index key of a code: blank-filled or cut to the key length.
std::string KeyOf(const std::string& code);

}  // namespace suitedemo
