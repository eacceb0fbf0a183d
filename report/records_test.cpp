/*
 * Pins the byte positions and encodings of the payroll records to literal numbers, so that a
 * shifted field fails here before it reaches files that other programs read. The layout tests
 * compare computed offsets with constants. The reset tests start from records filled with 0xAB,
 * which makes a byte left unwritten visible. The remaining tests write through the field functions
 * and then look at raw bytes, names or counts. Each test builds its own values in memory, so their
 * order does not matter.
 */
#include "report/records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace report {
namespace {

// Where the suite's other programs keep each field of the two slot records.
TEST(SlotLayout, FieldsLieWhereTheSuiteKeepsThem) {
  struct Case {
    int field;
    std::size_t monthRuns;
    std::size_t year;  // 0: not in the year record
  } cases[] = {
      {1, 9, 9},       {2, 29, 65},     {3, 49, 121},    {4, 69, 177},    {5, 89, 233},
      {6, 109, 289},   {7, 509, 1409},  {8, 1109, 3089}, {9, 1149, 3201}, {10, 1189, 3313},
      {11, 1229, 3425}, {12, 1269, 3537}, {13, 1309, 3649}, {14, 1709, 4769}, {15, 2309, 6449},
      {16, 2349, 6561}, {17, 2389, 6673}, {18, 2429, 6785}, {19, 2469, 6897}, {20, 2509, 7009},
      {21, 2529, 7065}, {22, 2569, 7177}, {23, 2609, 7289}, {24, 2649, 7401}, {25, 2689, 0},
      {26, 2729, 0},   {27, 2769, 0},   {28, 2809, 0},   {29, 2849, 0},   {30, 2869, 0},
      {31, 2909, 0},   {32, 2949, 0},   {33, 2989, 0},   {34, 3029, 0},   {35, 3069, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FieldStart(kMonthRunsSlots, c.field), c.monthRuns) << "P" << c.field;
    // Zero can stand for an absent field because the first field starts at 9, after the nine-byte
    // marker.
    if (c.year != 0) {
      EXPECT_EQ(FieldStart(kYearSlots, c.field), c.year) << "P" << c.field;
    }
  }
  // The blank tail has one byte per slot and the end mark follows it: 3109 + 5 = 3114 for the
  // month runs, 7513 + 14 = 7527 for the year.
  EXPECT_EQ(BlankTailOffset(kMonthRunsSlots), 3109u);
  EXPECT_EQ(EndMarkOffset(kMonthRunsSlots), 3114u);
  EXPECT_EQ(BlankTailOffset(kYearSlots), 7513u);
  EXPECT_EQ(EndMarkOffset(kYearSlots), 7527u);
}

// An eight-byte amount lies at start + 8 * ((item - 1) * slots + slot - 1). Field 14 of the year
// record, slot 14, item 15, gives 4769 + 8 * 209 = 6441, the last amount before field 15 at 6449.
// Field 2 steps by 4 bytes instead.
TEST(SlotLayout, SlotsSitSideBySideAndTablesItemAfterItem) {
  struct Case {
    SlotLayout layout;
    int field, slot, item;
    std::size_t offset;
  } cases[] = {
      {kMonthRunsSlots, kWages, 1, 1, 2569},
      {kMonthRunsSlots, kWages, 5, 1, 2569 + 4 * 8},
      {kMonthRunsSlots, 2, 3, 1, 29 + 2 * 4},
      {kMonthRunsSlots, 6, 3, 2, 109 + 8 * (1 * 5 + 2)},
      {kYearSlots, kOtherPay, 11, 1, 7289 + 10 * 8},
      {kYearSlots, 14, 14, 15, 4769 + 8 * (14 * 14 + 13)},
      {kPayRunSlots, 6, 1, 10, 29 + 9 * 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SlotOffset(c.layout, c.field, c.slot, c.item), c.offset)
        << "slots " << c.layout.slots << " P" << c.field << " slot " << c.slot << " item " << c.item;
  }
}

// The pay record has a single slot, so the items of a table field follow each other directly:
// field 6 holds ten amounts from 29 up to field 7 at 109.
TEST(PayRecordLayout, AmountsLieWhereTheSuiteKeepsThem) {
  struct Case {
    int field;
    std::size_t offset;
  } cases[] = {{1, 9}, {6, 29}, {7, 109}, {13, 269}, {14, 349}, {20, 509}, {21, 513},
               {kWages, 521}, {kOtherPay, 529}, {29, 577}, {kCeilingExtra1, 597},
               {kCeilingExtra2, 605}, {35, 621}, {36, 629}};
  for (const auto& c : cases) EXPECT_EQ(FieldStart(kPayRunSlots, c.field), c.offset) << "P" << c.field;
}

template <class R>
R Filled(std::uint8_t byte) {
  // The fill value must differ from zero, a space and the marker's characters, or a byte that a
  // reset skipped could pass for a written one.
  R r;
  r.bytes.fill(byte);
  return r;
}

TEST(Reset, SlotRecordsWriteEveryByte) {
  struct Case {
    std::span<std::uint8_t> image;
    SlotLayout layout;
  };
  auto year = Filled<YearRecord>(0xAB);
  auto runs = Filled<MonthRunsRecord>(0xAB);
  // The spans view the two records above, so each reset writes into them directly.
  for (const Case& c : {Case{year.bytes, kYearSlots}, Case{runs.bytes, kMonthRunsSlots}}) {
    ResetSlotRecord(c.image, c.layout);
    const std::size_t tail = BlankTailOffset(c.layout);
    const std::string text(c.image.begin(), c.image.end());
    EXPECT_EQ(text.substr(0, 9), "+TAMBRIX+");
    EXPECT_TRUE(std::all_of(c.image.begin() + 9, c.image.begin() + static_cast<long>(tail),
                            [](std::uint8_t b) { return b == 0; }))
        << "slots " << c.layout.slots;
    // The substring runs to the end of the image, so this also fixes the length: five blanks and
    // the mark after 3109 bytes make 3115.
    EXPECT_EQ(text.substr(tail), std::string(static_cast<std::size_t>(c.layout.slots), ' ') + "*");
  }
  EXPECT_EQ(year.bytes.size(), 7528u);
  EXPECT_EQ(runs.bytes.size(), 3115u);
}

TEST(Reset, PayRecordKeepsTheFourBytesItDoesNotOwn) {
  auto pay = Filled<PayRecord>(0xAB);
  ResetPayRecord(pay);
  const std::string text(pay.bytes.begin(), pay.bytes.end());
  // The expected image is built as marker and zeros over all 718 bytes, then patched. Bytes 713 to
  // 716 keep the 0xAB fill, between the blanks at 710 and 717.
  std::string expected = "+TAMBRIX+" + std::string(718 - 9, '\0');
  for (const std::size_t space : {693u, 710u, 717u}) expected[space] = ' ';
  expected.replace(713, 4, "\xAB\xAB\xAB\xAB");
  EXPECT_EQ(text, expected);
}

// The comparison is case-sensitive and starts at byte 0, so a marker shifted by one byte counts as
// not written, just as zeros do.
TEST(Marker, OnlyTheExactMarkerMeansWritten) {
  struct Case {
    std::string head;
    bool written;
  } cases[] = {{"+TAMBRIX+", true},  {"+tambrix+", false}, {"+TAMBRIX-", false},
               {"+TAMBRIx+", false}, {std::string(9, '\0'), false}, {" +TAMBRIX", false}};
  for (const auto& c : cases) {
    PayRecord pay;
    std::copy(c.head.begin(), c.head.end(), pay.bytes.begin());
    EXPECT_EQ(IsWritten(pay.bytes), c.written) << c.head;
  }
}

// The extension is the first two characters of the period with a leading blank turned into 0. An
// unpadded month therefore takes the hyphen along, and a blank period gives 00.
TEST(Files, MonthRunsFileIsNamedByThePeriodMonth) {
  struct Case {
    const char* openPeriod;
    const char* name;
  } cases[] = {{"12-2553", "P!Month.12"}, {"01-2554", "P!Month.01"}, {" 1-2554", "P!Month.01"},
               {"1-2554", "P!Month.1-"}, {"       ", "P!Month.00"}};
  for (const auto& c : cases) EXPECT_EQ(MonthRunsFileName(c.openPeriod), c.name) << c.openPeriod;
}

TEST(Fields, NumbersAreLittleEndianAndTextsPadded) {
  RollRecord roll;
  Put(roll, kRollGroupCode, "7");
  // The two bytes differ, so a swapped byte order would show.
  Put(roll, kRunLimit, std::int16_t{0x0102});
  EXPECT_EQ(roll.bytes[9], '7');
  EXPECT_EQ(roll.bytes[10], ' ');
  EXPECT_EQ(roll.bytes[11], 0x02);
  EXPECT_EQ(roll.bytes[12], 0x01);

  PersonIndexEntry entry;
  // As a 32-bit value -2 is FE FF FF FF in file order, so byte 3 shows that the sign reaches the
  // top byte.
  Put(entry, kPersonRecNo, -2);
  EXPECT_EQ(Get(entry, kPersonRecNo), -2);
  EXPECT_EQ(entry.bytes[3], 0xFF);

  PayRecord pay;
  PutPayAmount(pay, kWages, 1.0);  // 3FF0000000000000 little-endian
  EXPECT_EQ(pay.bytes[521 + 7], 0x3F);
  EXPECT_EQ(pay.bytes[521 + 6], 0xF0);
}

// The stored count is clamped to 0 through 5, which keeps a loop over the runs within the record's
// slots.
TEST(PayGroups, RecordedRunsCountsAtMostTheFiveSlots) {
  struct Case {
    std::int16_t stored;
    int counted;
  } cases[] = {{-3, 0}, {0, 0}, {3, 3}, {5, 5}, {6, 5}, {32767, 5}};
  for (const auto& c : cases) {
    PayGroupRecord group;
    Put(group, kRecordedRuns, c.stored);
    EXPECT_EQ(RecordedRuns(group), c.counted) << c.stored;
  }
}

}  // namespace
}  // namespace report
