// Encodings of the suite's fixed-length record files: little-endian integers and IEEE
// numbers whatever the host, space-padded TIS-620 texts, and "DD-MM-YYYY" dates compared
// as the number YYYYMMDD. The payroll record images and the index engine both read and
// write their bytes only through these routines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace codec {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

// Readers and writers of one field at a byte offset. The caller guarantees that the field
// lies inside the image; a field outside it is a programming error (checked by assert).
std::int16_t GetInt16(ConstBytes image, std::size_t offset);
std::int32_t GetInt32(ConstBytes image, std::size_t offset);
float GetSingle(ConstBytes image, std::size_t offset);
double GetDouble(ConstBytes image, std::size_t offset);
// The n bytes of a text field as stored (padding included).
std::string GetText(ConstBytes image, std::size_t offset, std::size_t width);

void PutInt16(Bytes image, std::size_t offset, std::int16_t value);
void PutInt32(Bytes image, std::size_t offset, std::int32_t value);
void PutSingle(Bytes image, std::size_t offset, float value);
void PutDouble(Bytes image, std::size_t offset, double value);
// Writes the text cut to `width` bytes and padded on the right with spaces.
void PutText(Bytes image, std::size_t offset, std::size_t width, std::string_view text);

// A date text as the number YYYYMMDD: characters 7-10, 4-5 and 1-2 joined and read as a
// decimal number (leading blanks skipped, reading stops at the first non-digit, empty or
// blank reads as 0). A blank date compares as 0; impossible dates are compared as they are.
std::int32_t DateNumber(std::string_view date);

// Reads a decimal number the way the suite's VAL does for the digit fields it uses:
// leading blanks skipped, an optional sign, digits up to the first other character.
std::int64_t LeadingNumber(std::string_view text);

// Text helpers measured in bytes, as every length on the suite's screens is.
std::string TrimBlanks(std::string_view text);
std::string PadRight(std::string_view text, std::size_t width);

// TIS-620 and UTF-8: Thai letters U+0E01-U+0E5B are the bytes 0xA1-0xFB, ASCII is itself.
// A character that TIS-620 lacks becomes '?' (to TIS-620) or U+FFFD (from TIS-620).
std::string ToTis620(std::string_view utf8);
std::string ToUtf8(std::string_view tis620);
// Source texts are UTF-8; the system's texts are TIS-620. Tis(u8"...") converts a literal.
std::string Tis(std::u8string_view utf8);
// Strict form for outside input: nullopt for malformed UTF-8 (a bad or truncated
// sequence, an overlong form, a surrogate) or a character that TIS-620 lacks.
std::optional<std::string> StrictTis620(std::string_view utf8);

// Field kinds and a field's place in a record, so that a layout is described once as data.
enum class FieldKind { Int16, Int32, Single, Double, Text, Date };

struct FieldPlace {
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
};

}  // namespace codec
