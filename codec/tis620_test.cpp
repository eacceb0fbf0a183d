#include <iconv.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "codec/codec.h"

namespace {

std::string Hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
    out += hex;
  }
  return out;
}

TEST(Tis620, ThaiConvertsBetweenTis620AndUtf8) {
  const std::string tis = codec::Tis(u8"กท.20 ไม้");
  EXPECT_EQ(tis, "\xA1\xB7.20 \xE4\xC1\xE9");
  EXPECT_EQ(codec::ToUtf8(tis), "กท.20 ไม้");
}

// The suite's own texts never stop a conversion: what cannot be converted becomes one '?'
// (each malformed sequence, each character that TIS-620 lacks) or U+FFFD (each unassigned byte).
TEST(Tis620, LenientConversionsMarkWhatTheyCannotConvert) {
  struct Case {
    std::string utf8;
    std::string tis;
  } toTis[] = {
      {"\xC3\xA9", "?"},                                // é has no TIS-620 byte
      {"\xE0" "AB", "?AB"},                             // a lead byte without its tail
      {"a\xE0\xB8", "a?"},                              // cut short at the end
      {"\xED\xA0\x80", "???"},                          // a surrogate: a bad lead, two stray bytes
      {"\xF0\x80\xB8\x81", "????"},                     // ก in an overlong form
      {std::string("\0\r\n\x7F", 4), std::string("\0\r\n\x7F", 4)},  // control codes are ASCII
  };
  for (const auto& c : toTis) EXPECT_EQ(codec::ToTis620(c.utf8), c.tis) << Hex(c.utf8);
  for (const char* unassigned : {"\x80", "\xA0", "\xDB", "\xDE", "\xFC", "\xFF"}) {
    EXPECT_EQ(codec::ToUtf8(unassigned), "\xEF\xBF\xBD") << Hex(unassigned);
  }
}

TEST(Tis620, StrictConversionRefusesMalformedUtf8AndCharactersWithoutATis620Byte) {
  struct Case {
    std::string utf8;
    std::optional<std::string> tis;
    std::string problem;
  } cases[] = {
      {"", std::string(), ""},
      {"abc 1|2", std::string("abc 1|2"), ""},
      {"\xE0\xB8\x81\xE0\xB9\x9B", std::string("\xA1\xFB"), ""},  // ก and the last Thai sign
      {"\xE0" "AA", std::nullopt, "malformed UTF-8 at byte 1"},   // a lead byte without its tail
      {"ab\xE0\xB8", std::nullopt, "UTF-8 cut short at byte 3"},
      {"\x81", std::nullopt, "malformed UTF-8 at byte 1"},        // a tail byte alone
      {"\xC0\xA1", std::nullopt, "malformed UTF-8 at byte 1"},    // overlong form of '!'
      {"\xED\xA0\x80", std::nullopt, "malformed UTF-8 at byte 1"},  // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, "malformed UTF-8 at byte 1"},  // beyond U+10FFFF
      {"x\xC3\xA9", std::nullopt, "U+00E9 at byte 2 has no TIS-620 byte"},
      {"\xE0\xB8\xBB", std::nullopt, "U+0E3B at byte 1 has no TIS-620 byte"},  // unassigned
      {"\xC2\xA0", std::nullopt, "U+00A0 at byte 1 has no TIS-620 byte"},  // no-break space
      {"\xF0\x9F\x98\x80", std::nullopt, "U+1F600 at byte 1 has no TIS-620 byte"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codec::StrictTis620(c.utf8), c.tis) << Hex(c.utf8);
    EXPECT_EQ(codec::Tis620Problem(c.utf8), c.problem) << Hex(c.utf8);
  }
}

// glibc's iconv and its "TIS-620" charset, the reference the codec is held to.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Iconv() {
    if (Opened()) ::iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The text converted, or nullopt when iconv refuses it.
  std::optional<std::string> operator()(std::string in) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* from = in.data();
    char* to = out;
    std::size_t left = in.size();
    std::size_t room = sizeof out;
    if (::iconv(cd_, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(out, to);
  }

 private:
  iconv_t cd_;
};

// Both agree on every byte, 0xA0 included: iconv has no character for it, as TIS-620 has
// none. The screen uses 0xA0 as its blank; the screen dump and the terminal show it by the
// screen's own table, as a space, not through this codec.
TEST(Tis620, EveryByteConvertsAsGlibcConvertsIt) {
  Iconv toUtf8("UTF-8", "TIS-620");
  Iconv fromUtf8("TIS-620", "UTF-8");
  ASSERT_TRUE(toUtf8.Opened() && fromUtf8.Opened()) << "glibc's TIS-620 converter is missing";
  int assigned = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::optional<std::string> reference = toUtf8(byte);
    EXPECT_EQ(codec::Tis620Character(static_cast<std::uint8_t>(b)).has_value(), reference.has_value()) << Hex(byte);
    if (!reference) {
      EXPECT_EQ(codec::ToUtf8(byte), "\xEF\xBF\xBD") << Hex(byte);
      continue;
    }
    ++assigned;
    EXPECT_EQ(codec::ToUtf8(byte), *reference) << Hex(byte);
    EXPECT_EQ(codec::StrictTis620(*reference), byte) << Hex(byte);
    EXPECT_EQ(fromUtf8(*reference), byte) << Hex(byte);
  }
  EXPECT_EQ(assigned, 128 + 87);  // ASCII and the Thai letters and signs
  EXPECT_FALSE(toUtf8("\xA0"));
}

// The other way: a character has a TIS-620 byte exactly when iconv gives it one, the same.
TEST(Tis620, EveryCharacterConvertsAsGlibcConvertsIt) {
  Iconv fromUtf8("TIS-620", "UTF-8");
  ASSERT_TRUE(fromUtf8.Opened()) << "glibc's TIS-620 converter is missing";
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    std::string utf8;
    codec::AppendUtf8(utf8, c);
    std::optional<std::string> reference = fromUtf8(utf8);
    // glibc drops the tag characters U+E0000-U+E007F rather than refuse them.
    if (reference && reference->empty()) {
      EXPECT_TRUE(c >= 0xE0000 && c <= 0xE007F) << "U+" << std::hex << static_cast<unsigned>(c);
      reference.reset();
    }
    ASSERT_EQ(codec::StrictTis620(utf8), reference) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
