/*
 * Checks the CSV text that WorksheetRows and WorksheetHeader return, without writing a file. One
 * employee's months are set up so that each shows a different rule for quoting, standing or amount
 * format.
 */
#include "report/worksheet.h"

#include <gtest/gtest.h>

#include "report/test_fixture.h"

namespace report {
namespace {

TEST(Worksheet, RowsQuoteTheTextsAndGiveTheAmountsToAMillionth) {
  EmployeeWorkings workings = Unworked(Standing::NotEmployed);
  // Net is wages plus further pay less the part above the ceiling: 25000 + 500 - 5500 = 20000.
  workings[1] = {Standing::Counted, 25000, 500, 5500};
  workings[2] = {Standing::PayGroupRule, 1234567.891, 0.5, 0};
  // The subtraction in doubles leaves noise in the last bits; six decimals with trailing zeros
  // dropped print 1433.05.
  workings[3] = {Standing::NotEmployed, 18910, 2523.05, (18910 + 2523.05) - 20000};
  // Negative zero must print without its sign, and 0.0000004 rounds to zero at six decimals.
  workings[4] = {Standing::NotEmployed, -0.0, 0.0000004, 0};
  workings[12] = {Standing::AfterClosingMonth, 0, 0, 0};
  const std::string rows =
      WorksheetRows(testing::Person("E001", u8"สมชาย \"ใจดี\"", "01-01-2550"), workings);
  std::vector<std::string> lines;
  // Only text ended by CR LF becomes a line, so the count of twelve also proves the last row's
  // ending.
  for (std::size_t start = 0, end; (end = rows.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(rows.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",1,1,\"\",25000,500,5500,20000");
  EXPECT_EQ(lines[1], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",2,0,\"pay group rule\",1234567.891,0.5,0,1234568.391");
  EXPECT_EQ(lines[2], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",3,0,\"not employed in the month\",18910,2523.05,1433.05,20000");
  EXPECT_EQ(lines[3], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",4,0,\"not employed in the month\",0,0,0,0");
  EXPECT_EQ(lines[4], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",5,0,\"not employed in the month\",0,0,0,0");
  EXPECT_EQ(lines[11], "\"E001\",\"สมชาย \"\"ใจดี\"\"\",12,0,\"after the closing month\",0,0,0,0");
  EXPECT_EQ(WorksheetHeader(),
            "\"code\",\"name\",\"month\",\"counted\",\"reason\",\"wages\",\"further pay\","
            "\"above ceiling\",\"net wages\"\r\n");
}

TEST(Worksheet, AnEntryWithoutAPersonRecordHasEmptyTexts) {
  // The texts of an empty record hold nothing printable and shrink to a pair of quotes, while the
  // reason and amounts are still written.
  const std::string rows = WorksheetRows(PersonRecord{}, Unworked(Standing::Deleted));
  EXPECT_EQ(rows.substr(0, rows.find("\r\n")), "\"\",\"\",1,0,\"deleted\",0,0,0,0");
}

}  // namespace
}  // namespace report
