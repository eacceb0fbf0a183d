/*
 * Pins down the byte layout of the employee record, the round trip through its image, and the form
 * of index keys. The expected numbers are written out rather than computed from the layout, so a
 * changed width fails here.
 */
#include "tools/suitedemo/employee_record.h"

#include <gtest/gtest.h>

#include <numeric>

namespace suitedemo {
namespace {

TEST(EmployeeRecord, ItemsLieOneAfterAnotherAsTheRecordListReadsThem) {
  const std::vector<std::int32_t> expected = {8, 30, 10, -13, -5, -6, -1, -72};
  EXPECT_EQ(ListWidths(), expected);
  // Hidden fields count with their absolute width: 48 bytes shown and 97 hidden make 145.
  const auto total =
      std::accumulate(expected.begin(), expected.end(), std::size_t{0},
                      [](std::size_t sum, std::int32_t w) { return sum + static_cast<std::size_t>(std::abs(w)); });
  EXPECT_EQ(RecordLength(), total);
}

TEST(EmployeeRecord, AnImageReadsBackAsTheRecordWithEachItemCutOrPaddedToItsWidth) {
  EmployeeRecord record = BlankRecord();
  record[kCode] = "A0001";
  // Ten characters more than the name holds; were they not cut, they would run into the start
  // date.
  record[kName] = std::string(40, 'n');
  record[kStartDate] = "01-02-2554";
  record[kPayGroup] = "2";
  record[kFirstMonth + 11] = "176:30";
  const auto image = ImageOfRecord(record);
  ASSERT_EQ(image.size(), RecordLength());
  const EmployeeRecord back = RecordFromImage(image);
  EXPECT_EQ(back[kCode], "A0001   ");
  EXPECT_EQ(back[kName], std::string(30, 'n'));
  EXPECT_EQ(back[kStartDate], "01-02-2554");
  EXPECT_EQ(back[kPayGroup], "2");
  EXPECT_EQ(back[kFirstMonth + 11], "176:30");
  // November was left blank, which shows that December's text stays within its own 6 bytes.
  EXPECT_EQ(back[kFirstMonth + 10], "      ");
  // The months are the record's last 72 bytes, December last.
  EXPECT_EQ(std::string(image.end() - 6, image.end()), "176:30");
  EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "A0001   ");
}

TEST(EmployeeRecord, KeysAreCodesBlankFilledOrCutToTheKeyWidth) {
  // One code shorter than the key, an empty one, and one of ten characters that loses its last
  // two.
  const std::pair<std::string, std::string> cases[] = {
      {"A1", "A1      "}, {"", "        "}, {"ABCDEFGHIJ", "ABCDEFGH"}};
  for (const auto& [code, key] : cases) EXPECT_EQ(KeyOf(code), key) << code;
}

}  // namespace
}  // namespace suitedemo
