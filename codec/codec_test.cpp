#include "codec/codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

namespace {

TEST(Codec, IntegersAreLittleEndianTwosComplement) {
  std::array<std::uint8_t, 8> image{};
  codec::PutInt16(image, 0, -2);
  codec::PutInt32(image, 2, 1050501);
  EXPECT_EQ(image[0], 0xFE);
  EXPECT_EQ(image[1], 0xFF);
  EXPECT_EQ(image[2], 0x85);
  EXPECT_EQ(image[3], 0x07);
  EXPECT_EQ(image[4], 0x10);
  EXPECT_EQ(image[5], 0x00);
  EXPECT_EQ(codec::GetInt16(image, 0), -2);
  EXPECT_EQ(codec::GetInt32(image, 2), 1050501);
}

TEST(Codec, DoublesAndSinglesAreIeeeLittleEndian) {
  std::array<std::uint8_t, 12> image{};
  codec::PutDouble(image, 0, 1.0);
  EXPECT_EQ(image[7], 0x3F);
  EXPECT_EQ(image[6], 0xF0);
  codec::PutSingle(image, 8, -0.5f);
  EXPECT_EQ(image[11], 0xBF);
  EXPECT_EQ(codec::GetDouble(image, 0), 1.0);
  EXPECT_EQ(codec::GetSingle(image, 8), -0.5f);
}

TEST(Codec, TextsArePaddedWithSpacesAndCut) {
  std::array<std::uint8_t, 6> image{};
  codec::PutText(image, 0, 4, "AB");
  EXPECT_EQ(codec::GetText(image, 0, 4), "AB  ");
  codec::PutText(image, 0, 4, "ABCDEFG");
  EXPECT_EQ(codec::GetText(image, 0, 4), "ABCD");
  EXPECT_EQ(image[4], 0);
}

TEST(Codec, DateNumberFollowsTheReadingRule) {
  struct Case {
    const char* date;
    std::int32_t number;
  } cases[] = {
      {"31-12-2553", 25531231}, {"          ", 0},        {"", 0},
      {"31-02-2553", 25530231}, {"01-03-2553", 25530301}, {"15-06-2553", 25530615},
      {"1-2-2553", 53},  // characters 7-10 are "53" and blanks: reading stops there
  };
  for (const auto& c : cases) EXPECT_EQ(codec::DateNumber(c.date), c.number) << c.date;
  EXPECT_LT(codec::DateNumber("28-02-2553"), codec::DateNumber("31-02-2553"));
}

TEST(Codec, TrimAndPadCountBytes) {
  EXPECT_EQ(codec::TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(codec::TrimBlanks("   "), "");
  EXPECT_EQ(codec::PadRight("ab", 4), "ab  ");
  EXPECT_EQ(codec::PadRight("abcdef", 4), "abcd");
}

TEST(Codec, ThaiConvertsBetweenTis620AndUtf8) {
  const std::string tis = codec::Tis(u8"กท.20 ไม้");
  EXPECT_EQ(tis, "\xA1\xB7.20 \xE4\xC1\xE9");
  EXPECT_EQ(codec::ToUtf8(tis), "กท.20 ไม้");
  EXPECT_EQ(codec::ToTis620("\xC3\xA9"), "?");     // é has no TIS-620 byte
  EXPECT_EQ(codec::ToUtf8("\xDB"), "\xEF\xBF\xBD");  // unassigned byte
}

TEST(Codec, StrictConversionRefusesMalformedUtf8AndCharactersWithoutATis620Byte) {
  struct Case {
    std::string utf8;
    std::optional<std::string> tis;
  } cases[] = {
      {"", std::string()},
      {"abc 1|2", std::string("abc 1|2")},
      {"\xE0\xB8\x81\xE0\xB9\x9B", std::string("\xA1\xFB")},  // ก and the last Thai sign
      {"\xE0" "AA", std::nullopt},                             // a lead byte without its tail
      {"\xE0\xB8", std::nullopt},                              // cut short at the end
      {"\x81", std::nullopt},                                  // a tail byte alone
      {"\xC0\xA1", std::nullopt},                              // overlong form of '!'
      {"\xED\xA0\x80", std::nullopt},                          // a surrogate
      {"\xC3\xA9", std::nullopt},                              // é: no TIS-620 byte
      {"\xE0\xB8\xBB", std::nullopt},                          // U+0E3B, unassigned in TIS-620
      {"\xF0\x9F\x98\x80", std::nullopt},                      // outside the Thai block
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codec::StrictTis620(c.utf8), c.tis) << "input " << ::testing::PrintToString(c.utf8);
  }
}

}  // namespace
