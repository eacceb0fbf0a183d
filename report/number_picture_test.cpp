/*
 * Runs FormatPicture over values at the edges of each picture's width, where rounding, commas and
 * sign decide whether the text still fits.
 */
#include "report/number_picture.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberPicture, FieldsAreRightAlignedWithCommasAndRounding) {
  // The 13-character picture holds -9,999,999.99 exactly; -10,000,000.00 needs 14 and gets the
  // percent sign. 99999999.994 fits only because it rounds down.
  struct Case {
    double value;
    const char* picture;
    const char* expected;
  } cases[] = {
      {0, "#,###", "    0"},
      {1234, "#,###", "1,234"},
      {3.5, "#,###", "    4"},
      {12345, "#,###", "%12,345"},
      {0, "##,###,###.##", "         0.00"},
      {1234567.891, "##,###,###.##", " 1,234,567.89"},
      {99999999.994, "##,###,###.##", "99,999,999.99"},
      {100000000.00, "##,###,###.##", "%100,000,000.00"},
      {-1234.5, "##,###,###.##", "    -1,234.50"},
      {-9999999.99, "##,###,###.##", "-9,999,999.99"},
      {-10000000.00, "##,###,###.##", "%-10,000,000.00"},
      {-0.001, "##,###,###.##", "         0.00"},
      {5000, "###,###,###.##", "      5,000.00"},
      {123456789.5, "###,###,###.##", "123,456,789.50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(report::FormatPicture(c.value, c.picture), c.expected) << c.value << " " << c.picture;
  }
}

}  // namespace
