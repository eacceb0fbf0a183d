/*
 * Checks how ShowField scrolls, paints and places the cursor, and how ListItem walks a comma list.
 * The ShowField tests call Begin, build a table with OneField or GridForm, make the call and read
 * back cells, cursor, scroll and shared elements. Loops call Begin again for each case: without a
 * grid ShowField can raise RedrawPending but does not clear it, so a 1 would carry over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/editor.h"
#include "editor/editor_test_support.h"
#include "platform/screen/screen.h"

namespace editor {
namespace {

using testing::Attribute;
using testing::Cells;
using testing::OneField;

// Sixty different characters, so the first one in the window tells the scroll: a "B" there means a
// scroll of 1.
const std::string kSixty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";

class ShowFieldTest : public testing::EditorTest {
 protected:
  // A grid form: field 1 is the left edge at column 1, field 2 the row under edit on row
  // 20, the header and 30 lines in GridLines.
  FieldTable GridForm(std::string descriptor, std::int16_t left = 1) {
    FieldTable fields = OneField(2, {20, 1, 60, 0, kSixty});
    fields.FieldCol[1] = left;
    fields.FieldText[69] = std::move(descriptor);
    GridLines().push_back("HEAD" + std::string(100, '-'));
    for (int k = 1; k <= 30; ++k) {
      char line[20];
      std::snprintf(line, sizeof line, "line %02d", k);
      GridLines().push_back(line);
    }
    return fields;
  }

  static bool RowBlank(int row) { return Cells(row, 1, 80) == std::string(80, ' '); }
};

TEST_F(ShowFieldTest, AWideTextScrollsToKeepTheCursorInItsWindow) {
  struct Case {
    float s;
    std::int16_t t, tAfter;
    int firstShown, cursorColumn;
  } cases[] = {
      {21, 0, 1, 2, 24},   {1, 1, 0, 1, 5},   {5, 5, 4, 5, 5},    {1, 40, 0, 1, 5},
      {60, 0, 40, 41, 24}, {10, 3, 3, 4, 11}, {0, 0, 0, 1, 4},    {-5, 3, 0, 1, 1},
      {20.5f, 0, 1, 2, 24},  {1e30f, 0, 32767, 0, 80}, {std::nanf(""), 7, 0, 1, 5},
  };
  for (const auto& c : cases) {
    Begin();
    FieldTable fields = OneField(2, {3, 5, 60, 0, kSixty});
    std::int16_t t = c.t;
    ShowField(2, c.s, t, 20, fields);
    EXPECT_EQ(t, c.tAfter) << "s " << c.s << " t " << c.t;
    EXPECT_EQ(Shared(TextScroll), c.tAfter) << "s " << c.s << " t " << c.t;
    const std::string shown = c.firstShown == 0 ? "" : kSixty.substr(c.firstShown - 1, 20);
    EXPECT_EQ(Cells(3, 5, 20), shown + std::string(20 - shown.size(), ' ')) << "s " << c.s;
    EXPECT_EQ(platform::CursorRow(), 3) << "s " << c.s;
    EXPECT_EQ(platform::CursorColumn(), c.cursorColumn) << "s " << c.s << " t " << c.t;
  }
}

// A window of no width shows no character of the text, yet scrolls as any window does:
// right of it the cursor pushes the scroll up to its own position, on or left of it the
// scroll steps back by one and asks for a redraw.
TEST_F(ShowFieldTest, AWindowOfNoWidthDrawsNothingButStillScrolls) {
  struct Case {
    float s;
    std::int16_t t, v, tAfter;
    std::int32_t pending;
    int cursorColumn;
  } cases[] = {
      {5, 0, 0, 5, 0, 4},  {1, 0, 0, 1, 0, 4},  {3, 3, 0, 2, 1, 5},
      {1, 4, 0, 0, 1, 5},  {5, 0, -3, 5, 0, 4}, {60, 7, 0, 60, 0, 4},
  };
  for (const auto& c : cases) {
    Begin();
    FieldTable fields = OneField(2, {3, 5, 60, 0, kSixty});
    std::int16_t t = c.t;
    ShowField(2, c.s, t, c.v, fields);
    EXPECT_EQ(t, c.tAfter) << "s " << c.s << " t " << c.t << " v " << c.v;
    EXPECT_EQ(Shared(TextScroll), c.tAfter) << "s " << c.s << " t " << c.t;
    EXPECT_EQ(Shared(RedrawPending), c.pending) << "s " << c.s << " t " << c.t;
    for (int row = 1; row <= platform::kRows; ++row)
      EXPECT_TRUE(RowBlank(row)) << "s " << c.s << " row " << row;
    // A painted window would have 0x78 here; RowBlank alone cannot tell painted blanks from
    // untouched cells.
    EXPECT_EQ(Attribute(3, 5), 0x07) << "s " << c.s;
    EXPECT_EQ(platform::CursorRow(), 3) << "s " << c.s;
    EXPECT_EQ(platform::CursorColumn(), c.cursorColumn) << "s " << c.s << " t " << c.t;
  }
}

TEST_F(ShowFieldTest, HomeBringsTheWindowBackAndAsksForARedraw) {
  Begin();
  FieldTable fields = OneField(2, {3, 5, 60, 0, kSixty});
  std::int16_t t = 0;
  ShowField(2, 21, t, 20, fields);
  EXPECT_EQ(Cells(3, 5, 20), kSixty.substr(1, 20));
  EXPECT_EQ(Shared(RedrawPending), 0);
  // The first call left a scroll of 1, so the cursor less the scroll is now 0: the window steps
  // back to 0 and RedrawPending is raised. With no grid to redraw, the flag stays 1.
  ShowField(2, 1, t, 20, fields);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(Cells(3, 5, 20), kSixty.substr(0, 20));
  EXPECT_EQ(Shared(RedrawPending), 1);
}

TEST_F(ShowFieldTest, WithoutAGridOnlyTheFieldsWindowIsWritten) {
  Begin();
  FieldTable fields = OneField(2, {3, 5, 60, 0, kSixty});
  Shared(RedrawPending) = 1;
  std::int16_t t = 0;
  ShowField(2, 1, t, 20, fields);
  for (int row = 1; row <= platform::kRows; ++row) {
    EXPECT_EQ(Cells(row, 1, 4), "    ") << row;
    EXPECT_EQ(Cells(row, 25, 56), std::string(56, ' ')) << row;
  }
  EXPECT_EQ(Attribute(3, 5), 0x78);
  EXPECT_EQ(Attribute(3, 24), 0x78);
  EXPECT_EQ(Attribute(3, 25), 0x07);
  EXPECT_EQ(Shared(RedrawPending), 1);  // the caller redraws its own form
}

TEST_F(ShowFieldTest, AGridDrawsTheLinesOfItsPageAndNothingBelow) {
  Begin();
  FieldTable fields = GridForm(",10,5,1,14,");
  std::int16_t t = 0;
  ShowField(2, 1, t, 60, fields);
  EXPECT_EQ(Cells(4, 1, 8), "HEAD----");
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(Cells(5 + k, 1, 8), "line " + std::to_string(10 + k) + " ") << k;
  for (int row = 10; row <= 19; ++row) EXPECT_TRUE(RowBlank(row)) << row;
  EXPECT_TRUE(RowBlank(5));
  EXPECT_EQ(Shared(RedrawPending), 0);
}

TEST_F(ShowFieldTest, TheGridIsRedrawnOnlyWhenTheViewMayHaveMoved) {
  struct Case {
    float s;
    std::int16_t t;
    std::int32_t pending;
    bool drawn;
  } cases[] = {
      {1, 0, 0, true},    // the cursor on the first visible character
      {3, 0, 0, false},
      {3, 0, 1, true},    // the form was shifted
      {79, 1, 0, true},   // the cursor at column 78 of a scrolled text
      {78, 0, 0, false},
  };
  for (const auto& c : cases) {
    Begin();
    FieldTable fields = GridForm(",10,5,0,14,");
    fields.FieldLen[2] = 100;
    fields.FieldText[2] = std::string(100, 'w');
    Shared(RedrawPending) = c.pending;
    std::int16_t t = c.t;
    ShowField(2, c.s, t, 78, fields);
    EXPECT_EQ(!RowBlank(6), c.drawn) << "s " << c.s << " t " << c.t;
  }
}

TEST_F(ShowFieldTest, AShiftedGridBlanksWhatAnEarlierViewLeftButStopsAtTheEdge) {
  Begin();
  for (int row = 1; row <= platform::kRows; ++row) {
    platform::Locate(row, 1);
    platform::Print(std::string(80, 'x'));
  }
  FieldTable fields = GridForm(",10,5,0,3,");
  Shared(FormScroll) = 2;
  std::int16_t t = 0;
  ShowField(2, 1, t, 60, fields);
  // Two characters are shifted off the left. The header then reaches column 79, while the lines
  // are padded with blanks only to column 78, so the old "x" survives beyond those columns.
  EXPECT_EQ(Cells(4, 1, 80), "AD" + std::string(77, '-') + "x");
  EXPECT_EQ(Cells(6, 1, 80), "ne 01" + std::string(73, ' ') + "xx");
  EXPECT_EQ(Cells(8, 1, 80), "ne 03" + std::string(73, ' ') + "xx");
  EXPECT_EQ(Cells(9, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(Cells(25, 1, 80), std::string(80, 'x'));  // nothing scrolled
}

TEST_F(ShowFieldTest, ABadGridDescriptorDrawsOnlyWhatIsOnTheScreen) {
  struct Case {
    const char* descriptor;
    std::int16_t left;
    int row;
    const char* cells;  // the first 8 cells of the row
  } cases[] = {
      {",10,5,1,14", 1, 6, "        "},    // no closing comma: no grid
      {"10,5,1,14,", 1, 6, "        "},
      {",,,,,", 1, 1, "        "},
      {",100,20,0,100,", 1, 25, "line 05 "},  // stops at the bottom row
      {",100,20,0,100,", 1, 19, "HEAD----"},
      {",5,-3,0,9,", 1, 1, "line 04 "},      // rows above the screen are left out
      {",5,-3,0,9,", 1, 2, "line 05 "},
      {",2,5,-1,9,", 1, 6, "        "},      // lines before the first are blank
      {",2,5,-1,9,", 1, 7, "        "},
      {",3,5,10,50,", 1, 6, "        "},     // lines the program did not fill are blank
      {",1E30,5,0,3,", 1, 8, "line 03 "},
      {",1E30,5,0,3,", 1, 9, "        "},
      {",3,5,0,3,", -3, 6, "line 01 "},      // a left edge off the screen
      {",3,5,0,3,", 200, 6, "        "},
  };
  for (const auto& c : cases) {
    Begin();
    FieldTable fields = GridForm(c.descriptor, c.left);
    Shared(RedrawPending) = 1;
    std::int16_t t = 0;
    ShowField(2, 1, t, 60, fields);
    EXPECT_EQ(Cells(c.row, 1, 8), c.cells)
        << c.descriptor << " left " << c.left << " row " << c.row;
    EXPECT_EQ(platform::CursorRow(), 20) << c.descriptor;
  }
}

// ShowField returns before it touches the scroll; for a valid field, s 1 with scroll 4 would have
// given 0.
TEST_F(ShowFieldTest, AFieldOutsideTheTableDrawsNothing) {
  Begin();
  FieldTable fields(3);
  std::int16_t t = 4;
  ShowField(7, 1, t, 20, fields);
  ShowField(-1, 1, t, 20, fields);
  EXPECT_EQ(t, 4);
  EXPECT_TRUE(RowBlank(1));
}

// On entry start is the offset to search from; on return it is the position, from 1, of the comma
// found, so passing it back skips that comma. From 1, ",10,5,0,30," finds the comma at offset 3
// and returns "5" with start 4 and end 6. An end of 0 means no closing comma, which tells a
// missing item from an empty one.
TEST(ListItem, ItemsComeOneAfterAnotherFromStartZero) {
  struct Case {
    const char* list;
    float start;
    const char* item;
    float startAfter, end;
  } cases[] = {
      {",10,5,0,30,", 0, "10", 1, 4},
      {",10,5,0,30,", 1, "5", 4, 6},
      {",10,5,0,30,", 4, "0", 6, 8},
      {",10,5,0,30,", 6, "30", 8, 11},
      {",10,5,0,30,", 8, "", 11, 0},   // the last comma closes nothing
      {",10,5,0,30,", 11, "", 0, 0},
      {",10", 0, "", 1, 0},
      {"", 0, "", 0, 0},
      {",,x,", 0, "", 1, 2},
      {",10,5,", -4, "10", 1, 4},
      {",10,5,", 1e30f, "", 0, 0},
      {",10,5,", std::nanf(""), "10", 1, 4},
  };
  for (const auto& c : cases) {
    float start = c.start, end = -1;
    EXPECT_EQ(ListItem(c.list, start, end), c.item) << c.list << " from " << c.start;
    EXPECT_EQ(start, c.startAfter) << c.list << " from " << c.start;
    EXPECT_EQ(end, c.end) << c.list << " from " << c.start;
  }
}

TEST(ListItem, TheDescriptorsItemsReadInTurn) {
  float start = 0, end = 0;
  std::vector<std::string> items;
  for (int k = 0; k < 4; ++k) items.push_back(ListItem(",10,5,0,30,", start, end));
  EXPECT_EQ(items, (std::vector<std::string>{"10", "5", "0", "30"}));
}

}  // namespace
}  // namespace editor
