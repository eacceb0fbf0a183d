// Encodings of the suite's fixed-length record files: little-endian integers and IEEE
// numbers whatever the host, space-padded TIS-620 texts, and "DD-MM-YYYY" dates compared
// as the number YYYYMMDD. The payroll record images and the index engine both read and
// write their bytes only through these routines. Every conversion of the suite's TIS-620
// texts to and from UTF-8 is here too.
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

// Texts. The suite's are TIS-620, the outside world's UTF-8, and one table (libthai's) maps
// the two: ASCII is itself, the Thai letters and signs U+0E01-U+0E5B are the bytes 0xA1-0xFB,
// and TIS-620 leaves 0x80-0xA0, 0xDB-0xDE (U+0E3B-U+0E3E) and 0xFC-0xFF unassigned.

// The character of a TIS-620 byte; nullopt for a byte that TIS-620 leaves unassigned.
std::optional<char32_t> Tis620Character(std::uint8_t byte);
// The TIS-620 byte of a character; nullopt for a character that TIS-620 lacks.
std::optional<std::uint8_t> Tis620Byte(char32_t character);

// UTF-8 read strictly: a character is the shortest form of a Unicode scalar value, so an
// overlong form, a surrogate and anything above U+10FFFF are malformed.
struct Utf8Read {
  enum class Kind { Character, Truncated, Malformed };
  Kind kind;
  char32_t character;  // the character read (Character only)
  // The bytes read: the character's; for Truncated all the bytes (they start a character
  // that the text ends inside); for Malformed the bytes up to the first one that cannot
  // continue the sequence, at least one.
  std::size_t length;
};
// Reads the character at the start of `utf8`, which is not empty.
Utf8Read ReadUtf8(std::string_view utf8);
// Appends a character as UTF-8; what is no Unicode scalar value is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t character);

// The suite's own texts: a malformed sequence or a character that TIS-620 lacks becomes '?'
// (to TIS-620), a byte that TIS-620 leaves unassigned U+FFFD (to UTF-8).
std::string ToTis620(std::string_view utf8);
std::string ToUtf8(std::string_view tis620);
// Source texts are UTF-8; the system's texts are TIS-620. Tis(u8"...") converts a literal.
std::string Tis(std::u8string_view utf8);

// Outside input (arguments, key scripts, batch lines): nullopt for malformed UTF-8 or a
// character that TIS-620 lacks.
std::optional<std::string> StrictTis620(std::string_view utf8);
// Why StrictTis620 refuses the text, naming the first bad byte (1-based), as in
// "malformed UTF-8 at byte 3" or "U+00E9 at byte 5 has no TIS-620 byte"; empty when it
// takes the text.
std::string Tis620Problem(std::string_view utf8);

// Field kinds and a field's place in a record, so that a layout is described once as data.
enum class FieldKind { Int16, Int32, Single, Double, Text, Date };

struct FieldPlace {
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
};

}  // namespace codec
