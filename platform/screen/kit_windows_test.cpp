/*
 * Drives the text windows through the public calls on a headless machine and reads the result back
 * from text memory, as single cells or whole snapshots. OpenWindow, Locate and the cell readers
 * count rows and columns from 1, while KeepBlock, DrawFrame, BlankBlock and PaintRow count from 0,
 * so the same cell appears under two numbers. Many tests first fill the screen with a pattern
 * computed from the cell's position, which makes any stray write visible. Windows and kept blocks
 * share one stack, and CloseWindow undoes the latest of either.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

using platform::testing::Attr;
using platform::testing::CellOf;
using platform::testing::Char;
using platform::testing::Headless;
using platform::testing::Pattern;
using platform::testing::Snapshot;

namespace {

// Gives each test a freshly started machine with the kit set up, so frame style, colour and window
// stack do not carry over from the test before.
class KitWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::Start(Headless()));
    // Chooses the text memory the kit draws into, so it has to come before the first window.
    platform::KitInit(1);
  }
  void TearDown() override { platform::Stop(); }
};

TEST_F(KitWindows, EachFrameStyleDrawsItsPiecesInTheFrameColour) {
  struct Case {
    int style;
    // In the same order as the pieces in the kit's own style table.
    std::uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {0, ' ', ' ', ' ', ' ', ' ', ' '},
      {1, 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},
      {2, 0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},
      {3, 0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},
      {4, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C},
      {5, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97},
  };
  for (const auto& c : cases) {
    // Drawn again for each style, so the cells around the window are known whatever the last round
    // left.
    Pattern();
    platform::SetFrameStyle(c.style);
    platform::SetFrameColour(0x1E);
    ASSERT_TRUE(platform::OpenWindow(5, 10, 8, 20, "")) << "style " << c.style;
    EXPECT_EQ(Char(5, 10), c.topLeft) << "style " << c.style;
    EXPECT_EQ(Char(5, 20), c.topRight) << "style " << c.style;
    EXPECT_EQ(Char(8, 10), c.bottomLeft) << "style " << c.style;
    EXPECT_EQ(Char(8, 20), c.bottomRight) << "style " << c.style;
    EXPECT_EQ(Char(5, 15), c.horizontal) << "style " << c.style;
    EXPECT_EQ(Char(8, 11), c.horizontal) << "style " << c.style;
    EXPECT_EQ(Char(6, 10), c.vertical) << "style " << c.style;
    EXPECT_EQ(Char(7, 20), c.vertical) << "style " << c.style;
    EXPECT_EQ(Attr(5, 10), 0x1E) << "style " << c.style;
    EXPECT_EQ(Attr(7, 20), 0x1E) << "style " << c.style;
    // The inside is blanked in the plain attribute 0x07, not in the frame colour.
    EXPECT_EQ(Char(6, 11), ' ');
    EXPECT_EQ(Attr(7, 19), 0x07);
    // The pattern's letter for a cell: row 5, column 21 is offset 4 * 80 + 20 = 340, and 340 % 26
    // = 2 gives 'c'.
    EXPECT_EQ(Char(5, 21), 'a' + (4 * 80 + 20) % 26) << "outside the window";
    int row = 0, column = 0;
    // Takes the window off the stack again, so the rounds do not add up towards its limit.
    platform::CloseWindow(row, column);
  }
}

TEST_F(KitWindows, TheScreenDumpShowsTheThaiFontFramePiecesAsLines) {
  platform::SetFrameStyle(4);
  ASSERT_TRUE(platform::OpenWindow(1, 1, 3, 4, ""));
  const std::string dump = platform::ScreenDumpText();
  // Twelve bytes are four characters here, because each line character takes three bytes in UTF-8.
  EXPECT_EQ(dump.substr(0, dump.find('\n')).substr(0, 12), "┌──┐");
}

TEST_F(KitWindows, ClosingPutsBackTheCellsAndTheCursorOfEachWindowInTurn) {
  Pattern();
  const auto before = Snapshot();
  platform::Locate(3, 7);
  ASSERT_TRUE(platform::OpenWindow(2, 2, 10, 40, "One"));
  const auto withFirst = Snapshot();
  platform::Locate(20, 70);
  platform::SetFrameStyle(2);
  // Overlaps the first window in rows 5 to 10 and columns 30 to 40, so closing it has to bring
  // back parts of that window and not just the pattern.
  ASSERT_TRUE(platform::OpenWindow(5, 30, 15, 60, "Two"));
  // Moves the cursor once more, so that 20 and 70 below can only come from what was kept when the
  // second window opened.
  platform::Locate(1, 1);

  int row = 0, column = 0;
  platform::CloseWindow(row, column);
  EXPECT_EQ(Snapshot(), withFirst);
  EXPECT_EQ(row, 20);
  EXPECT_EQ(column, 70);
  // The position is not just reported through the arguments; the cursor itself is moved back too.
  EXPECT_EQ(platform::CursorRow(), 20);
  platform::CloseWindow(row, column);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 7);
  EXPECT_EQ(platform::CursorColumn(), 7);

  // Values no window here would return, to show that closing with an empty stack leaves the
  // caller's variables alone.
  row = 9, column = 9;
  platform::CloseWindow(row, column);  // the stack is empty
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(row, 9);
  EXPECT_EQ(column, 9);
}

TEST_F(KitWindows, TheTitleIsCentredOnTheTopEdgeUpToItsZeroByte) {
  struct Case {
    // A std::string, so that the second title can carry a zero byte in its middle; its length is
    // given as 5 for that reason.
    std::string title;
    int left, right;
    std::string topRow;  // columns left .. right
    // For "Help" between columns 10 and 19 there are 8 columns between the corners, so 2 stay free
    // on each side and the title starts at 11 + 2 = 13.
    int titleAt;         // its first column, 0 for none
  } cases[] = {
      {"Help", 10, 19, "\xDA\xC4\xC4Help\xC4\xC4\xBF", 13},
      {std::string("Ab\0cd", 5), 10, 15, "\xDA\xC4" "Ab\xC4\xBF", 12},
      {"LongTitle", 10, 15, "\xDALong\xBF", 11},  // cut between the corners
      {"", 10, 13, "\xDA\xC4\xC4\xBF", 0},
  };
  for (const auto& c : cases) {
    platform::SetFrameStyle(1);
    platform::SetFrameColour(0x07);
    ASSERT_TRUE(platform::OpenWindow(3, c.left, 6, c.right, c.title));
    std::string top;
    for (int col = c.left; col <= c.right; ++col) top += static_cast<char>(Char(3, col));
    EXPECT_EQ(top, c.topRow) << "title " << c.title;
    if (c.titleAt != 0) {
      EXPECT_EQ(Attr(3, c.titleAt), 0x70) << "title " << c.title;
      // The cell just before the title keeps the frame's attribute; for the cut title that cell is
      // the corner.
      EXPECT_EQ(Attr(3, c.titleAt - 1), 0x07) << "title " << c.title;
    }
    int row = 0, column = 0;
    platform::CloseWindow(row, column);
  }
}

TEST_F(KitWindows, AWindowThatLeavesTheScreenIsEmptyOrFindsTheStackFullIsRefused) {
  // Numbers are 1-based as OpenWindow takes them. The last row starts at INT_MIN + 1 because the
  // loop subtracts 1 for KeepBlock, which would overflow from INT_MIN.
  struct Case {
    const char* what;
    int top, left, bottom, right;
  } cases[] = {
      {"top row 0", 0, 5, 10, 20},
      {"left column 0", 2, 0, 10, 20},
      {"bottom row 26", 2, 5, 26, 20},
      {"right column 81", 2, 5, 10, 81},
      {"bottom above top", 10, 5, 9, 20},
      {"right before left", 2, 20, 10, 19},
      {"far off", INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX},
  };
  Pattern();
  const auto before = Snapshot();
  // A position that would show up in row and column below if one of the refused calls had kept a
  // block after all.
  platform::Locate(4, 4);
  for (const auto& c : cases) {
    EXPECT_FALSE(platform::OpenWindow(c.top, c.left, c.bottom, c.right, "T")) << c.what;
    EXPECT_FALSE(platform::KeepBlock(c.top - 1, c.left - 1, c.bottom - 1, c.right - 1)) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
  // OpenWindow has to refuse this before it turns the numbers into 0-based ones, since INT_MIN - 1
  // overflows.
  EXPECT_FALSE(platform::OpenWindow(INT_MIN, INT_MIN, 5, 5, ""));
  int row = 0, column = 0;
  platform::CloseWindow(row, column);
  EXPECT_EQ(row, 0) << "nothing was kept";

  // The whole screen fits; the keeping area holds kWindowStackDepth windows.
  for (int k = 0; k < platform::kWindowStackDepth; ++k) {
    ASSERT_TRUE(platform::OpenWindow(1, 1, 25, 80, "")) << "window " << k + 1;
  }
  const auto full = Snapshot();
  // Would fit on the screen, so the full stack is the reason for the refusal, and nothing may be
  // drawn.
  EXPECT_FALSE(platform::OpenWindow(3, 3, 5, 5, ""));
  EXPECT_FALSE(platform::KeepBlock(3, 3, 5, 5));
  EXPECT_EQ(Snapshot(), full);
  // The first of these windows kept the pattern, so closing all of them brings the pattern back.
  for (int k = 0; k < platform::kWindowStackDepth; ++k) platform::CloseWindow(row, column);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(KitWindows, KeepBlockTakesZeroBasedNumbersAndDrawsNothing) {
  Pattern();
  const auto before = Snapshot();
  ASSERT_TRUE(platform::KeepBlock(0, 0, 24, 79));
  EXPECT_EQ(Snapshot(), before);
  platform::BlankBlock(0, 0, 24, 79);
  EXPECT_EQ(Char(1, 1), ' ');
  EXPECT_EQ(Attr(25, 80), 0x07);
  int row = 0, column = 0;
  // A block kept without a window comes back through the same call as a window does.
  platform::CloseWindow(row, column);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(KitWindows, FramesBlanksAndPaintedRowsStayOnTheScreen) {
  Pattern();
  // The top and left edges fall off the screen. What remains is the bottom edge in row 3 and the
  // right edge in column 5, which meet in the corner checked next.
  platform::DrawFrame(-3, -3, 2, 4, 1, 0x4F);  // rows 1-3, columns 1-5 on the screen
  EXPECT_EQ(Char(3, 5), 0xD9);
  EXPECT_EQ(Char(3, 1), 0xC4);
  EXPECT_EQ(Char(1, 5), 0xB3);
  EXPECT_EQ(Attr(2, 5), 0x4F);
  EXPECT_EQ(Char(2, 4), 'a' + (80 + 3) % 26) << "inside is left alone";
  EXPECT_EQ(Char(4, 1), 'a' + (3 * 80) % 26);

  const auto beforeFar = Snapshot();
  // The far numbers must be cut down before any loop runs over them; these calls lie wholly
  // outside the screen, are empty or name no style, so no cell changes.
  platform::DrawFrame(INT_MIN, INT_MIN, INT_MIN, INT_MIN, 2, 0x4F);
  platform::DrawFrame(30, 90, 40, 100, 2, 0x4F);
  platform::DrawFrame(5, 5, 2, 9, 2, 0x4F);  // empty
  platform::DrawFrame(5, 5, 9, 9, 6, 0x4F);  // no such style
  platform::BlankBlock(25, 0, 30, 79);
  platform::PaintRow(25, 0, 79, 0x70);
  platform::PaintRow(-1, 0, 79, 0x70);
  EXPECT_EQ(Snapshot(), beforeFar);

  // Starts at row 24, column 78 in 1-based numbers, so column 77 must still show the pattern.
  platform::BlankBlock(23, 77, INT_MAX, INT_MAX);
  EXPECT_EQ(Char(25, 80), ' ');
  EXPECT_EQ(Attr(24, 78), 0x07);
  EXPECT_EQ(Char(24, 77), 'a' + (23 * 80 + 76) % 26);

  // Row 10, from the left edge up to and including column 3: the last column belongs to the
  // painted range.
  platform::PaintRow(9, INT_MIN, 2, 0x70);
  EXPECT_EQ(Attr(10, 1), 0x70);
  EXPECT_EQ(Attr(10, 3), 0x70);
  EXPECT_EQ(Attr(10, 4), 0x10 + (9 * 80 + 3) % 7);
  EXPECT_EQ(Char(10, 1), 'a' + (9 * 80) % 26) << "only the attribute changes";
}

TEST_F(KitWindows, AnUnknownStyleKeepsThePreviousOne) {
  platform::SetFrameStyle(2);
  platform::SetFrameStyle(9);
  platform::SetFrameStyle(-1);
  ASSERT_TRUE(platform::OpenWindow(2, 2, 4, 4, ""));
  EXPECT_EQ(Char(2, 2), 0xC9);
}

TEST_F(KitWindows, InVideoMode7TheKitDrawsIntoTheMonochromeMemory) {
  platform::SetVideoMode(7);
  // Called again after the mode change, because the kit picks its text memory in this call.
  platform::KitInit(1);
  const auto colour = Snapshot(false);
  ASSERT_TRUE(platform::OpenWindow(2, 2, 4, 6, ""));
  EXPECT_EQ(CellOf(2, 2, true)[0], 0xDA);
  // Zero-based, so this paints row 3, columns 3 to 5, in the 1-based numbers of the check below.
  platform::PaintRow(2, 2, 4, 0x70);
  EXPECT_EQ(CellOf(3, 4, true)[1], 0x70);
  // The colour memory must stay as it was while the kit draws into the other one.
  EXPECT_EQ(Snapshot(false), colour);
}

TEST_F(KitWindows, StartingTheMachineAgainEmptiesTheWindowStack) {
  ASSERT_TRUE(platform::OpenWindow(2, 2, 4, 6, ""));
  // Started a second time without a Stop in between and with a window still open, which must not
  // be left on the stack.
  ASSERT_TRUE(platform::Start(Headless()));
  int row = 0, column = 0;
  platform::CloseWindow(row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(Char(2, 2), ' ');
  ASSERT_TRUE(platform::OpenWindow(2, 2, 4, 6, ""));
  EXPECT_EQ(Char(2, 2), 0xDA) << "style 1 again";
}

}  // namespace
