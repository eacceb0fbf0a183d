/*
 * Runs tables of texts and attributes through the conversions between bit texts, decimal texts and
 * colours, with the odd and out-of-range inputs beside the plain ones.
 */
#include <gtest/gtest.h>

#include "money/money.h"

namespace {

TEST(BitsToNumber, GivesTheDecimalValueWithALeadingBlank) {
  // Characters other than 1 count as 0, so "1 1" is read as 101, which is 5.
  struct Case {
    std::string bits;
    const char* number;
  } cases[] = {
      {"1011", " 11"},
      {"", " 0"},
      {"1 1", " 5"},
      {"2a1", " 1"},
      {std::string(31, '1'), " 2147483647"},
      {std::string(32, '1'), " 4294967295"},
      {"1" + std::string(39, '0'), " 549755813888"},
  };
  for (auto& c : cases) {
    // The conversion overwrites its argument, so a copy keeps the input for the failure message.
    std::string text = c.bits;
    money::BitsToNumber(text);
    EXPECT_EQ(text, c.number) << c.bits;
  }
}

TEST(NumberToBits, GivesTwentyFourDigitsOfTheAbsoluteValue) {
  // Values are rounded, then clamped to -32768 to 32767: 40000 gives fifteen ones, -40000 a one
  // and fifteen zeros.
  struct Case {
    const char* number;
    std::string bits;
  } cases[] = {
      {"5", std::string(21, '0') + "101"},
      {"0", std::string(24, '0')},
      {"-5", std::string(21, '0') + "101"},
      {" 2.6", std::string(22, '0') + "11"},
      {"abc", std::string(24, '0')},
      {"32767", std::string(9, '0') + std::string(15, '1')},
      {"40000", std::string(9, '0') + std::string(15, '1')},
      {"-40000", std::string(8, '0') + "1" + std::string(15, '0')},
  };
  for (auto& c : cases) {
    std::string text = c.number;
    money::NumberToBits(text);
    EXPECT_EQ(text, c.bits) << c.number;
  }
}

TEST(AttributeColours, SplitTheAttributeByte) {
  // For 143, 143 / 128 * 16 is 16 and 143 % 16 is 15, so the foreground is 31; 143 % 128 / 16
  // leaves background 0.
  struct Case {
    std::int16_t attribute, foreground, background;
  } cases[] = {
      {143, 31, 0}, {112, 0, 7}, {255, 31, 7}, {7, 7, 0}, {0x1E, 14, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(money::AttrForeColour(c.attribute), c.foreground) << c.attribute;
    EXPECT_EQ(money::AttrBackColour(c.attribute), c.background) << c.attribute;
  }
}

}  // namespace
