/*
 * Exercises the text screen on a headless machine: printing, colours, scrolling, range errors, the
 * text dump and the monochrome memory. The fixture starts the machine before each test and stops
 * it afterwards, so a test can print without positioning the cursor first. Cells are then read
 * back by row and column, both counted from 1.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

using platform::testing::Attr;
using platform::testing::Char;
using platform::testing::Headless;
using platform::testing::RecordingTrap;

namespace {

class TextScreen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::Start(Headless())); }
  void TearDown() override { platform::Stop(); }
};

TEST_F(TextScreen, OutputGoesToTheCursorInTheCurrentColour) {
  platform::Color(17, 11);  // blinking blue on (11 shows as 3) cyan
  platform::Locate(3, 79);
  platform::Print("ab");
  EXPECT_EQ(Char(3, 79), 'a');
  EXPECT_EQ(Char(3, 80), 'b');
  // Foreground 17 is 16 + 1: the 16 becomes the blink bit 0x80 and the 1 stays blue; 11 & 7 = 3
  // gives the background 0x30, together 0xB1.
  EXPECT_EQ(Attr(3, 80), 0x80 | 0x30 | 0x01);
  platform::Print("c", true);  // wraps to the next row, then the line end
  EXPECT_EQ(Char(4, 1), 'c');
  EXPECT_EQ(platform::CursorRow(), 5);
  EXPECT_EQ(platform::CursorColumn(), 1);
}

TEST_F(TextScreen, TheBottomRightCellDoesNotScrollButALineEndOnTheLastRowDoes) {
  platform::Locate(1, 1);
  platform::Print("top");
  platform::Locate(25, 71);
  platform::Print("0123456789");
  EXPECT_EQ(Char(1, 1), 't');
  EXPECT_EQ(Char(25, 80), '9');
  EXPECT_EQ(platform::CursorRow(), 25);
  platform::Locate(25, 1);
  platform::Print("x", true);
  EXPECT_EQ(Char(24, 1), 'x');
  EXPECT_EQ(Char(25, 1), ' ');
  EXPECT_EQ(Char(1, 1), ' ');  // "top" scrolled off
}

TEST_F(TextScreen, PositionsAndColoursOutOfRangeAreError5) {
  // Declared before the scope because the callback holds this object's address. It answers Skip,
  // so the test runs on and each of the five bad calls adds one code.
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  platform::Locate(26, 1);
  platform::Locate(1, 0);
  platform::Color(32, 0);
  platform::Color(0, 16);
  // Rows and columns count from 0 here, so bottom row 25 is one past the last, 24.
  platform::VideoScroll(6, 0, 0, 0, 25, 79, 7);
  EXPECT_EQ(trap.codes, (std::vector<int>{5, 5, 5, 5, 5}));
  EXPECT_EQ(platform::CursorRow(), 1);
}

TEST_F(TextScreen, VideoServicesScrollAndBlankRectangles) {
  for (int r = 1; r <= 4; ++r) {
    platform::Locate(r, 1);
    platform::Print(std::string(3, static_cast<char>('A' + r - 1)));
  }
  platform::VideoScroll(6, 1, 0, 1, 3, 1, 0x07);  // column 2, rows 1-4, up by one
  EXPECT_EQ(Char(1, 2), 'B');
  EXPECT_EQ(Char(3, 2), 'D');
  EXPECT_EQ(Char(4, 2), ' ');
  EXPECT_EQ(Char(1, 1), 'A');
  platform::VideoScroll(7, 1, 0, 0, 3, 0, 0x70);  // column 1 down by one
  EXPECT_EQ(Char(1, 1), ' ');
  EXPECT_EQ(Attr(1, 1), 0x70);
  EXPECT_EQ(Char(2, 1), 'A');
  // A count of 0 blanks the whole rectangle, here rows 1-2 and columns 1-3, so the C in row 3
  // stays.
  platform::VideoScroll(6, 0, 0, 0, 1, 2, 0x07);  // blank
  EXPECT_EQ(Char(1, 2), ' ');
  EXPECT_EQ(Char(3, 3), 'C');
}

TEST_F(TextScreen, TheDumpHasRowsAttributesAndTheCursor) {
  platform::Color(14, 1);
  platform::Locate(2, 5);
  platform::Print("\xA1\xE9 A\x86");
  const std::string dump = platform::ScreenDumpText();
  std::istringstream lines(dump);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // 25 text rows, an empty line, 25 attribute rows and the cursor line make 52.
  ASSERT_EQ(all.size(), 52u);
  EXPECT_EQ(all[1].substr(0, 4), "    ");
  EXPECT_EQ(all[1].substr(4, 3 + 3 + 1 + 1 + 3), "ก้ A▒");
  EXPECT_EQ(all[25], "");
  EXPECT_EQ(all[26].substr(0, 4), "0707");
  // Two hex digits per cell put column 5 at offset 8; 1E is colour 14 on 1.
  EXPECT_EQ(all[27].substr(8, 4), "1E1E");
  EXPECT_EQ(all[27].size(), 160u);
  EXPECT_EQ(all[51], "cursor 2 10");
}

TEST_F(TextScreen, TheDumpMapsTheWholeThaiRangeAndTheRestByTheTable) {
  platform::Print("\xA1\xDA\xDB\xDE\xDF\xFB\xFC\xFF\x86\xA0\x01");
  const std::string dump = platform::ScreenDumpText();
  // The 29 bytes are six Thai characters of 3, two dots of 2, the shade's 3, the blank's 1 and the
  // face's 3.
  EXPECT_EQ(dump.substr(0, 29), "\u0E01\u0E3A\u0E3B\u0E3E\u0E3F\u0E5B\u00B7\u00B7\u2592 \u263A");
}

TEST_F(TextScreen, TheMonochromeAdapterHasItsOwnMemory) {
  platform::SetVideoMode(7);
  EXPECT_EQ(platform::BiosCrtcPort(), 0x3B4);
  platform::Print("m");
  EXPECT_EQ(platform::TextMemory(true)[0], 'm');
  EXPECT_EQ(platform::TextMemory(false)[0], ' ');
  platform::SetVideoMode(3);
}

}  // namespace
