/*
 * Checks the stored bytes themselves as well as the values read back, since a reader and a writer
 * with the same wrong byte order would still agree with each other. The text and date cases cover
 * short, long, blank and impossible input.
 */
#include "codec/codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

TEST(Codec, IntegersAreLittleEndianTwosComplement) {
  std::array<std::uint8_t, 8> image{};
  codec::PutInt16(image, 0, -2);
  // Starts at offset 2, which is no multiple of four, so fields need no alignment. 1050501 is
  // 0x00100785, stored as 85 07 10 00.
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
  // 1.0 has the bits 0x3FF0000000000000, so 3F and F0 come last; -0.5f is 0xBF000000.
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
  // The byte after the field is still zero, so the longer text was cut and did not run over.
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
  // 31 February is no real day but must still sort after the 28th.
  EXPECT_LT(codec::DateNumber("28-02-2553"), codec::DateNumber("31-02-2553"));
}

TEST(Codec, TrimAndPadCountBytes) {
  EXPECT_EQ(codec::TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(codec::TrimBlanks("   "), "");
  EXPECT_EQ(codec::PadRight("ab", 4), "ab  ");
  EXPECT_EQ(codec::PadRight("abcdef", 4), "abcd");
}

}  // namespace
