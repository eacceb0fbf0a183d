/*
 * Moves numbers and texts between program values and fixed places in a byte image, and reads
 * numbers and dates from text. The numeric readers and writers all go through GetUnsigned and
 * PutUnsigned, which place the lowest byte first by shifting, so the host's byte order plays no
 * part. Floating-point values travel as their bit patterns.
 */
#include "codec/codec.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace codec {
namespace {

std::uint64_t GetUnsigned(ConstBytes image, std::size_t offset, std::size_t width) {
  assert(offset + width <= image.size());
  std::uint64_t value = 0;
  // Runs from the highest byte down, each step shifting the earlier ones up: 85 07 10 00 becomes
  // 0x00100785, which is 1050501.
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | image[offset + i];
  return value;
}

void PutUnsigned(Bytes image, std::size_t offset, std::size_t width, std::uint64_t value) {
  assert(offset + width <= image.size());
  for (std::size_t i = 0; i < width; ++i) {
    image[offset + i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace

std::int16_t GetInt16(ConstBytes image, std::size_t offset) {
  // Narrowing to 16 unsigned bits before the signed cast restores the sign: FE FF is read as
  // 0xFFFE and becomes -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(GetUnsigned(image, offset, 2)));
}

std::int32_t GetInt32(ConstBytes image, std::size_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetUnsigned(image, offset, 4)));
}

float GetSingle(ConstBytes image, std::size_t offset) {
  // bit_cast demands equal sizes, so the 64-bit result is first cut to 32 bits.
  return std::bit_cast<float>(static_cast<std::uint32_t>(GetUnsigned(image, offset, 4)));
}

double GetDouble(ConstBytes image, std::size_t offset) {
  return std::bit_cast<double>(GetUnsigned(image, offset, 8));
}

std::string GetText(ConstBytes image, std::size_t offset, std::size_t width) {
  assert(offset + width <= image.size());
  return std::string(reinterpret_cast<const char*>(image.data() + offset), width);
}

void PutInt16(Bytes image, std::size_t offset, std::int16_t value) {
  PutUnsigned(image, offset, 2, static_cast<std::uint16_t>(value));
}

void PutInt32(Bytes image, std::size_t offset, std::int32_t value) {
  PutUnsigned(image, offset, 4, static_cast<std::uint32_t>(value));
}

void PutSingle(Bytes image, std::size_t offset, float value) {
  PutUnsigned(image, offset, 4, std::bit_cast<std::uint32_t>(value));
}

void PutDouble(Bytes image, std::size_t offset, double value) {
  PutUnsigned(image, offset, 8, std::bit_cast<std::uint64_t>(value));
}

void PutText(Bytes image, std::size_t offset, std::size_t width, std::string_view text) {
  assert(offset + width <= image.size());
  const std::size_t n = text.size() < width ? text.size() : width;
  std::memcpy(image.data() + offset, text.data(), n);
  // Blanks fill what the text left over, so no old bytes survive in the field; a text of full
  // width or more leaves none to fill.
  std::memset(image.data() + offset + n, ' ', width - n);
}

std::int64_t LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // Steps past one sign of either kind and remembers only a minus. A sign with no digit after it
  // reads as 0.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (INT64_MAX - 9) / 10) break;  // far beyond any stored field; stop, never overflow
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::int32_t DateNumber(std::string_view date) {
  // Padding to ten characters keeps the substr calls below in range for short texts; an empty date
  // becomes all blanks and reads as 0.
  const std::string padded = PadRight(date.substr(0, 10), 10);
  // "31-12-2553" is joined as "2553" + "12" + "31" and reads as 25531231. Eight characters at most
  // always fit in 32 bits.
  const std::string joined = padded.substr(6, 4) + padded.substr(3, 2) + padded.substr(0, 2);
  return static_cast<std::int32_t>(LeadingNumber(joined));
}

std::string TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  // In a text of blanks alone the first index reaches the last, and the result is empty.
  return std::string(text.substr(first, last - first));
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  // The text is already cut to the width, so this can only add blanks.
  out.resize(width, ' ');
  return out;
}

}  // namespace codec
