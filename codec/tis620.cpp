// TIS-620 and UTF-8: the bytes and characters are mapped by libthai's table alone, and
// UTF-8 is read by the strict reader, so every conversion in the suite agrees.
#include <thai/thwchar.h>

#include <cstdio>

#include "codec/codec.h"

namespace codec {
namespace {

// Converts until the first character it cannot take; false, with `problem` filled, then.
// A lenient conversion takes a '?' for it instead and goes on.
bool Convert(std::string_view utf8, bool lenient, std::string& out, std::string* problem) {
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Read read = ReadUtf8(utf8.substr(at));
    const auto byte = read.kind == Utf8Read::Kind::Character ? Tis620Byte(read.character) : std::nullopt;
    if (byte) {
      out += static_cast<char>(*byte);
    } else if (lenient) {
      out += '?';
    } else {
      if (problem != nullptr) {
        const std::string place = " at byte " + std::to_string(at + 1);
        if (read.kind == Utf8Read::Kind::Character) {
          char code[16];
          std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(read.character));
          *problem = code + place + " has no TIS-620 byte";
        } else {
          *problem = (read.kind == Utf8Read::Kind::Truncated ? "UTF-8 cut short" : "malformed UTF-8") + place;
        }
      }
      return false;
    }
    at += read.length;
  }
  return true;
}

}  // namespace

std::optional<char32_t> Tis620Character(std::uint8_t byte) {
  const thwchar_t c = th_tis2uni(byte);
  if (c == THWCHAR_ERR) return std::nullopt;
  return static_cast<char32_t>(c);
}

std::optional<std::uint8_t> Tis620Byte(char32_t character) {
  // libthai's table answers only for Unicode code points; a wider value is no character.
  if (character > 0x10FFFF) return std::nullopt;
  const thchar_t byte = th_uni2tis(static_cast<thwchar_t>(character));
  // TIS-620 leaves 0xFF unassigned, so libthai's error byte is never a real answer.
  if (byte == THCHAR_ERR) return std::nullopt;
  return byte;
}

std::string ToTis620(std::string_view utf8) {
  std::string out;
  Convert(utf8, true, out, nullptr);
  return out;
}

std::string ToUtf8(std::string_view tis620) {
  std::string out;
  out.reserve(tis620.size() * 3);
  for (const char c : tis620) AppendUtf8(out, Tis620Character(static_cast<std::uint8_t>(c)).value_or(U'\uFFFD'));
  return out;
}

std::string Tis(std::u8string_view utf8) {
  return ToTis620(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::optional<std::string> StrictTis620(std::string_view utf8) {
  std::string out;
  if (!Convert(utf8, false, out, nullptr)) return std::nullopt;
  return out;
}

std::string Tis620Problem(std::string_view utf8) {
  std::string out;
  std::string problem;
  Convert(utf8, false, out, &problem);
  return problem;
}

}  // namespace codec
