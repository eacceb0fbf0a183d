#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/editor.h"
#include "editor/internal.h"
#include "money/money.h"

namespace editor {
namespace {

struct Case {
  double value;
  std::int16_t type, code;
  const char* text;
};

TEST(NumberFieldText, StoredNumbersBecomeTheTextsOfTheirFields) {
  const Case cases[] = {
      {1.3, 99, 52, "    1:30"},
      {0.25, 98, 52, "    0.25"},
      {0, 97, 50, "     "},
      {12345, 97, 50, "12345"},
      {5, 98, 52, "    5.00"},
      {0, 98, 52, "    0.00"},
      {0, 99, 52, "    0:00"},
      {1.239, 98, 52, "    1.23"},  // decimals are cut, not rounded
      {-7, 97, 50, "   -7"},
      {-2.7, 97, 50, "   -2"},      // the integer part toward zero
      {0.4, 97, 50, "     "},
      {12, 98, 20, "12."},
      {12.5, 0, 50, "12.5 "},       // not a number field: left-aligned, cut
      {123.456, 0, 30, "123"},
      {3, 98, 2, "3.00"},           // no integer width in the code: one position
      {7, 97, 5, "7"},
      {0, 97, 10, "0"},             // a 0 as wide as the field is its text, not a blank
      {0.4, 97, 10, "0"},
      {-0.5, 97, 10, "0"},
      {0, 97, 5, "0"},
      {0, 97, 20, "  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumberFieldText(c.value, c.type, c.code), c.text)
        << c.value << " type " << c.type << " code " << c.code;
}

TEST(NumberFieldText, ANegativeNumberBelowOneKeepsItsSign) {
  const Case cases[] = {
      {-0.5, 98, 52, "   -0.50"},
      {-0.5, 99, 52, "   -0:50"},
      {-0.25, 98, 12, "-0.25"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumberFieldText(c.value, c.type, c.code), c.text) << c.value << " code " << c.code;
}

// A number too wide for its field keeps every digit, so that the text reads back as the
// stored number; the number entry shows the field as not fitting.
TEST(NumberFieldText, ANumberTooWideForItsFieldKeepsAllItsDigits) {
  const Case cases[] = {
      {123456, 97, 50, "123456"},
      {-12345, 97, 50, "-12345"},
      {123456.5, 98, 52, "123456.50"},
      {-12.5, 98, 22, "-12.50"},
      {1e16, 98, 52, "10000000000000000.00"},
      {1.5e17, 97, 50, "150000000000000000"},
  };
  for (const Case& c : cases) {
    const std::string text = NumberFieldText(c.value, c.type, c.code);
    EXPECT_EQ(text, c.text) << c.value << " code " << c.code;
    EXPECT_EQ(money::NumberValue(text), c.value) << c.value << " code " << c.code;
  }
}

TEST(NumberFieldText, ValuesThatAreNoNumberShowAsZero) {
  for (const double value : {std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(NumberFieldText(value, 98, 52), "    0.00") << value;
  EXPECT_EQ(NumberFieldText(1e-20, 98, 52), "    0.00");
}

TEST(NumberFieldText, TheIntegerWidthIsTheCodeDividedByTenWithTheRemainderDropped) {
  struct Layout {
    int code, ip, d;
  } cases[] = {{52, 5, 2}, {57, 5, 7}, {102, 10, 2}, {9, 1, 9}, {0, 1, 0}, {-52, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(detail::IntegerWidth(c.code), c.ip) << c.code;
    EXPECT_EQ(detail::DecimalCount(c.code), c.d) << c.code;
  }
}

}  // namespace
}  // namespace editor
