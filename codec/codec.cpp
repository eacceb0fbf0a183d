#include "codec/codec.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace codec {
namespace {

std::uint64_t GetUnsigned(ConstBytes image, std::size_t offset, std::size_t width) {
  assert(offset + width <= image.size());
  std::uint64_t value = 0;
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
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(GetUnsigned(image, offset, 2)));
}

std::int32_t GetInt32(ConstBytes image, std::size_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetUnsigned(image, offset, 4)));
}

float GetSingle(ConstBytes image, std::size_t offset) {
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
  std::memset(image.data() + offset + n, ' ', width - n);
}

std::int64_t LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (INT64_MAX - 9) / 10) break;  // far beyond any stored field; stop, never overflow
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::int32_t DateNumber(std::string_view date) {
  const std::string padded = PadRight(date.substr(0, 10), 10);
  const std::string joined = padded.substr(6, 4) + padded.substr(3, 2) + padded.substr(0, 2);
  return static_cast<std::int32_t>(LeadingNumber(joined));
}

std::string TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return std::string(text.substr(first, last - first));
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string ToTis620(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > utf8.size()) length = 1;
    char32_t code = lead;
    if (length > 1) {
      code = lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      }
    } else if (lead >= 0x80) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code >= 0x0E01 && code <= 0x0E5B && !(code >= 0x0E3B && code <= 0x0E3E)) {
      out += static_cast<char>(0xA1 + (code - 0x0E01));
    } else {
      out += '?';
    }
    i += length;
  }
  return out;
}

std::string ToUtf8(std::string_view tis620) {
  std::string out;
  out.reserve(tis620.size() * 3);
  for (const char c : tis620) {
    const auto byte = static_cast<unsigned char>(c);
    char32_t code = byte;
    if (byte >= 0x80) {
      const bool thai = (byte >= 0xA1 && byte <= 0xDA) || (byte >= 0xDF && byte <= 0xFB);
      code = thai ? 0x0E01 + (byte - 0xA1) : 0xFFFD;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string Tis(std::u8string_view utf8) {
  return ToTis620(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::optional<std::string> StrictTis620(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Thai letters are three-byte sequences; anything else above ASCII has no TIS-620 byte,
    // but a well-formed one is still read whole so that the answer names the right thing.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > utf8.size()) return std::nullopt;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    const char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < lowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    if (code < 0x0E01 || code > 0x0E5B || (code >= 0x0E3B && code <= 0x0E3E)) return std::nullopt;
    out += static_cast<char>(0xA1 + (code - 0x0E01));
    i += length;
  }
  return out;
}

}  // namespace codec
