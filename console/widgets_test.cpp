/*
 * Checks the console's widgets on a headless machine by comparing the text memory, colours, tone
 * log and returned values with tables of worked cases. Tests start the machine anew for each case,
 * fill the screen with letters or dots where leftovers matter, run a widget and then look at the
 * cells. Keys come from a script given at the start; when it runs out while a widget waits,
 * ProgramEnd is thrown and the screen can be examined in its waiting state. Trap scopes gather
 * error codes over a whole table, so a stray error in one case fails the test at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "codec/codec.h"
#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

using namespace std::string_literals;

namespace {

using platform::testing::Attr;
using platform::testing::Char;
using platform::testing::Headless;
using platform::testing::Text;

// Compares false with every number, so a clipping rule built on comparisons treats it unlike any
// position that is merely too large or too small.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fills every row with its own letter (A for row 1), so that a scroll would show.
void FillRowsWithLetters() {
  for (int r = 1; r <= 25; ++r) {
    platform::Locate(r, 1);
    // Row 25 stops at column 79, as filling the last cell could scroll the screen. That cell stays
    // blank, which is why an untouched row 25 is expected below as 79 times Y ('A' + 24) and a
    // space.
    platform::Print(std::string(r < 25 ? 80 : 79, static_cast<char>('A' + r - 1)));
  }
}

// The screen without the cursor line, to compare what a widget left behind.
std::string Cells() {
  const std::string dump = platform::ScreenDumpText();
  // Cuts at the last match, so that the same word within the cells' text cannot shorten the dump;
  // without a match the whole dump is returned.
  return dump.substr(0, dump.rfind("cursor"));
}

// Runs a routine that waits for keys until the key script has run out, so that the screen
// shows it as it waits.
void RunUntilTheKeysRunOut(const std::function<void()>& routine) {
  // A routine that returns by itself, because a key of the script ended it, fails here. The
  // machine is not stopped by the exception, so its text memory can still be read afterwards.
  EXPECT_THROW(routine(), platform::ProgramEnd);
}

// Holds the machine for one test. Begin may be called many times in a test, and the cases rely on
// each call giving a fresh screen, tone log and key script; TearDown stops the machine once, after
// the last of them.
class Widgets : public ::testing::Test {
 protected:
  // The default time is second 36000 of the day, on which the PleaseWait colours depend. A failed
  // ASSERT leaves this function only, not the test that called it.
  void Begin(std::string keys = "", int hour = 10, int minute = 0, int second = 0) {
    ASSERT_TRUE(platform::Start(Headless(std::move(keys), hour, minute, second)));
  }
  void TearDown() override { platform::Stop(); }
};

// ------------------------------------------------------------------ PleaseWait

TEST_F(Widgets, PleaseWaitTakesItsColoursFromTheTimeOfDay) {
  // The idle time adds parts of a second, as Begin takes whole ones. An attribute holds the
  // background in its high half and the foreground in its low half: at 36005 the screen is 2 on
  // 36005 % 8 + 1 = 6, so 0x62, and the notice is 36005 % 6 + 10 = 15 on 7, so 0x7F.
  struct Case {
    int second;
    double idle;
    std::uint8_t screen, notice;
  } cases[] = {
      {0, 0, 0x12, 0x2A},    // 36000: background 1, notice 10 on 2
      {5, 0, 0x62, 0x7F},    // 36005: background 6, notice 15 on 7
      {7, 0, 0x02, 0x1B},    // 36007: background 8 shows as 0, notice 11 on 9 (as 1)
      {3, 0.5, 0x52, 0x6E},  // 36003.5 rounds to the even 36004
      {2, 0.5, 0x32, 0x4C},  // 36002.5 rounds to the even 36002
  };
  for (const auto& c : cases) {
    Begin("", 10, 0, c.second);
    platform::Idle(c.idle);
    platform::Locate(1, 1);
    platform::Print("old screen");
    console::PleaseWait(12);
    const std::string notice = "\xA0" + codec::Tis(u8"โปรดรอสักครู่") + "\xA0";
    const auto at = "10:00:0" + std::to_string(c.second) + " + " + std::to_string(c.idle);
    EXPECT_EQ(Char(1, 1), ' ') << at;
    EXPECT_EQ(Attr(1, 1), c.screen) << at;
    EXPECT_EQ(Attr(25, 80), c.screen) << at;
    EXPECT_EQ(Text(12, 34, 48), notice) << at;
    for (int col = 34; col <= 48; ++col) EXPECT_EQ(Attr(12, col), c.notice) << at << " col " << col;
    // The bars are 12 cells wide, columns 34 to 45, while the notice between them takes 15,
    // columns 34 to 48. Columns 33 and 46 must therefore already show the cleared background.
    for (const int row : {11, 13}) {
      EXPECT_EQ(Text(row, 34, 45), std::string(12, ' ')) << at;
      EXPECT_EQ(Attr(row, 34), 0x70) << at;
      EXPECT_EQ(Attr(row, 45), 0x70) << at;
      EXPECT_EQ(Attr(row, 33), c.screen) << at;
      EXPECT_EQ(Attr(row, 46), c.screen) << at;
    }
    EXPECT_EQ(Attr(12, 49), c.screen) << at;
    EXPECT_EQ(platform::CurrentAttribute(), 0x07) << at;
  }
}

TEST_F(Widgets, PleaseWaitDrawsOnlyWhatFallsOnTheScreen) {
  // Rounding comes before clipping: 26.5 becomes 26, which loses the notice but leaves its upper
  // bar on row 25. Row 0 in the same way leaves only the lower bar, on row 1. Rows far out or not
  // a number leave the cleared background alone.
  struct Case {
    float row;
    std::vector<int> barRows;
    int noticeRow;  // 0: none
  } cases[] = {
      {12, {11, 13}, 12}, {1, {2}, 1},     {25, {24}, 25}, {26.5f, {25}, 0},  // 26 (even)
      {0, {1}, 0},        {-1e30f, {}, 0}, {1e30f, {}, 0}, {kNaN, {}, 0},
  };
  for (const auto& c : cases) {
    Begin();
    console::PleaseWait(c.row);
    for (int row = 1; row <= 25; ++row) {
      const bool bar = std::find(c.barRows.begin(), c.barRows.end(), row) != c.barRows.end();
      // Column 40 lies within the bars and the notice alike, so one column tells what was drawn on
      // a row. 0x2A and 0x12 are the notice and background colours of 10:00:00.
      EXPECT_EQ(Attr(row, 40), bar                  ? 0x70
                               : row == c.noticeRow ? 0x2A
                                                    : 0x12)
          << "row " << c.row << ", screen row " << row;
    }
    EXPECT_EQ(Attr(25, 80), 0x12) << "row " << c.row;
  }
}

// ------------------------------------------------------------------ DrawGridBox

// The screen's line-drawing codes as the box-drawing characters they stand for.
std::string Picture(int top, int left, int bottom, int right) {
  static const std::map<std::uint8_t, std::string> kGlyphs = {
      {0xC4, "─"}, {0xB3, "│"}, {0xDA, "┌"}, {0xBF, "┐"}, {0xD9, "┘"}, {0xC0, "└"},
      {0xC3, "├"}, {0xB4, "┤"}, {0xC2, "┬"}, {0xC5, "┼"}, {0xC1, "┴"}};
  std::string out;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const auto glyph = kGlyphs.find(Char(r, c));
      // A code without a glyph passes through unchanged, so dots, blanks and stray bytes all take
      // part in the comparison.
      out += glyph != kGlyphs.end() ? glyph->second : std::string(1, static_cast<char>(Char(r, c)));
    }
    out += '\n';
  }
  return out;
}

// A dot differs from a blank and from the line codes, so a cell left alone can be told from one
// that was blanked or drawn on. Row 25 again ends at column 79.
void FillWithDots() {
  for (int r = 1; r <= 25; ++r) {
    platform::Locate(r, 1);
    platform::Print(std::string(r < 25 ? 80 : 79, '.'));
  }
}

// Widths left out of a braced list become 0, and the first 0 ends the dividers, so {3, 2} means
// two of them. The frame switch is kept apart because the tests pass it on its own.
struct GridArgs {
  float left, top, right, bottom, heading;
  std::array<std::int16_t, 10> widths;
};

// Puts the switch in its place between bottom and heading. These arguments are all floats, so a
// swapped pair would still compile.
void DrawGridBox(const GridArgs& a, float frameSwitch) {
  console::DrawGridBox(a.left, a.top, a.right, a.bottom, frameSwitch, a.heading, a.widths);
}

TEST_F(Widgets, DrawGridBoxDrawsFrameHeadingAndDividers) {
  // A divider stands width + 1 columns after the previous line: from left 2, the widths 3 and 2
  // give columns 6 and 9. A heading of 2 puts its line on row 2 + 2 = 4. In the rounded case 1.5
  // becomes 2 and 4.5 becomes 4, both going to the even number.
  struct Case {
    const char* what;
    GridArgs box;
    // The part of the screen to compare, edges included. In the first case it runs one cell beyond
    // the frame on all sides, so a line drawn too far would show.
    int viewTop, viewLeft, viewBottom, viewRight;
    const char* picture;
  } cases[] = {
      {"heading and two dividers",
       {2, 2, 12, 7, 2, {3, 2}},
       1,
       1,
       8,
       13,
       ".............\n"
       ".┌───┬──┬──┐.\n"
       ".│...│..│..│.\n"
       ".├───┼──┼──┤.\n"
       ".│...│..│..│.\n"
       ".│...│..│..│.\n"
       ".└───┴──┴──┘.\n"
       ".............\n"},
      {"no heading: no heading line, no crosses",
       {2, 2, 12, 7, 0, {3, 2}},
       1,
       1,
       8,
       13,
       ".............\n"
       ".┌───┬──┬──┐.\n"
       ".│...│..│..│.\n"
       ".│...│..│..│.\n"
       ".│...│..│..│.\n"
       ".│...│..│..│.\n"
       ".└───┴──┴──┘.\n"
       ".............\n"},
      {"first width 0: no dividers",
       {2, 2, 12, 7, 2, {0, 3}},
       1,
       1,
       8,
       13,
       ".............\n"
       ".┌─────────┐.\n"
       ".│.........│.\n"
       ".├─────────┤.\n"
       ".│.........│.\n"
       ".│.........│.\n"
       ".└─────────┘.\n"
       ".............\n"},
      {"positions rounded",
       {1.5f, 2.4f, 6.6f, 4.5f, 1, {1}},
       1,
       1,
       5,
       8,
       "........\n"
       ".┌─┬──┐.\n"
       ".├─┼──┤.\n"
       ".└─┴──┘.\n"
       "........\n"},
      {"a negative width steps back: 9, then 6",
       {2, 1, 12, 3, 0, {6, -4}},
       1,
       1,
       3,
       13,
       ".┌───┬──┬──┐.\n"
       ".│...│..│..│.\n"
       ".└───┴──┴──┘.\n"},
      {"cut at the right and bottom edges",
       {75, 22, 90, 30, 2, {2}},
       21,
       74,
       25,
       80,
       ".......\n"
       ".┌──┬──\n"
       ".│..│..\n"
       ".├──┼──\n"
       ".│..│. \n"},  // row 25 ended at column 79
  };
  for (const auto& c : cases) {
    Begin();
    FillWithDots();
    DrawGridBox(c.box, 1);
    EXPECT_EQ(Picture(c.viewTop, c.viewLeft, c.viewBottom, c.viewRight), c.picture) << c.what;
    EXPECT_EQ(Char(1, 80), '.') << c.what << ": the screen did not scroll";
  }
}

TEST_F(Widgets, DrawGridBoxColours) {
  // Only switch 1 sets black on light grey, 0x70. With another value the lines take the colour in
  // force, here 14 on 1, which is 0x1E. Either way the widget ends with 7 on 0 and does not bring
  // the caller's colour back.
  struct Case {
    float frameSwitch;
    std::uint8_t line;
  } cases[] = {{1, 0x70}, {0, 0x1E}, {2, 0x1E}};
  for (const auto& c : cases) {
    Begin();
    platform::Color(14, 1);
    console::DrawGridBox(2, 2, 12, 7, c.frameSwitch, 2, {3});
    // These are the top left corner, the divider's upper tee, its cross with the heading, the
    // right edge and the lower tee. Left 2 and width 3 place the divider in column 6.
    for (const auto& [row, col] : {std::pair{2, 2}, {2, 6}, {4, 6}, {5, 12}, {7, 6}}) {
      EXPECT_EQ(Attr(row, col), c.line)
          << "switch " << c.frameSwitch << " at " << row << "," << col;
    }
    // The inside of the frame is not painted, so it keeps the colour it had before the call.
    EXPECT_EQ(Attr(3, 3), 0x07) << "switch " << c.frameSwitch;
    EXPECT_EQ(platform::CurrentAttribute(), 0x07) << "switch " << c.frameSwitch;
  }
}

TEST_F(Widgets, DrawGridBoxNeverLeavesTheScreen) {
  constexpr std::int16_t kMax = 32767;
  // A box below the screen can still touch it: top 30 with heading -10 puts the heading line on
  // row 20. It has no crosses there, since those need a heading above 0.
  const struct {
    const char* what;
    GridArgs box;
  } cases[] = {
      {"the whole screen and more", {0, 0, 81, 26, 3, {20, 20, 20, 20}}},
      {"huge", {-1e30f, -1e30f, 1e30f, 1e30f, 1e30f, {kMax, -32768, kMax, kMax}}},
      {"widths far to the right",
       {1, 1, 80, 25, 2, {kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax}}},
      {"below the screen", {1, 30, 80, 40, -10, {5}}},
      {"upside down", {60, 20, 10, 5, 2, {3}}},
      {"not a number", {kNaN, 2, 12, 7, 2, {3}}},
      {"heading not a number", {2, 2, 12, 7, kNaN, {3}}},
  };
  // Declared before the scope that writes to it, so that it outlives the scope. Skip lets the
  // remaining cases run after an error, and the list is checked once at the end.
  std::vector<int> codes;
  platform::TrapScope scope([&](int code) {
    codes.push_back(code);
    return platform::TrapAnswer::Skip;
  });
  for (const auto& c : cases) {
    Begin();
    FillRowsWithLetters();
    DrawGridBox(c.box, 1);
    for (int r = 1; r <= 25; ++r) {
      // Column 80 is left out because row 25 is blank there from the start. Elsewhere a cell must
      // hold its own row's letter, which a scroll would change, or a code from 0xB3 to 0xDA, the
      // range in which the line codes lie.
      for (int col = 1; col <= 79; ++col) {
        const std::uint8_t ch = Char(r, col);
        EXPECT_TRUE(ch == 'A' + r - 1 || (ch >= 0xB3 && ch <= 0xDA))
            << c.what << " at " << r << "," << col;
      }
    }
  }
  EXPECT_TRUE(codes.empty());
}

// ------------------------------------------------------------------ ShowCentredLabel

TEST_F(Widgets, ShowCentredLabelCentresOnTheDisplayWidth) {
  struct Case {
    std::string text;
    int first;  // the column of the leading blank
  } cases[] = {
      {"abcdefghij", 34},                         // 39 - 10 \ 2
      {"abcdefghi", 35},                          // 39 - 9 \ 2
      {std::string(8, '\xA1') + "\xD8\xE8", 35},  // a lower vowel and a tone mark take no cell
      {std::string(9, '\xA1') + "\xD6", 34},      // 0xD6 still counts
      {"\xE0\xA1\xE0\xA1\xE0\xA1\xE0\xA1\xE0\xA1", 37},  // as do all codes above 0xD6
      {"", 39},
  };
  for (const auto& c : cases) {
    Begin();
    FillWithDots();
    console::ShowCentredLabel(c.text, 3, 0);
    // Every byte takes a cell of the text memory, marks included, so the end is reckoned from the
    // size. The ten bytes with two marks start at column 35 and have their closing blank at 35 +
    // 10 + 1 = 46, though only eight cells counted for the centring.
    const int last = c.first + static_cast<int>(c.text.size()) + 1;
    // The dots on both sides prove that just one blank is written before the text and one after
    // it.
    EXPECT_EQ(Text(3, c.first - 1, last + 1), "." + " "s + c.text + " " + ".") << c.text;
  }
}

TEST_F(Widgets, ShowCentredLabelColoursByStyle) {
  // Style 0 gives 8 on 7 and style 1 keeps the colour in force, here 12 on 1. Any other value
  // gives 15 on 4, so 0.5 is not rounded to a neighbouring style.
  struct Case {
    float style;
    std::uint8_t attribute;
  } cases[] = {{0, 0x78}, {1, 0x1C}, {2, 0x4F}, {-1, 0x4F}, {0.5f, 0x4F}};
  for (const auto& c : cases) {
    Begin();
    platform::Color(12, 1);
    console::ShowCentredLabel("Title", 5, c.style);
    // The five letters put the leading blank at 39 - 2 = 37 and the closing one at 43, so both
    // ends of the label are checked.
    EXPECT_EQ(Attr(5, 37), c.attribute) << "style " << c.style;
    EXPECT_EQ(Attr(5, 43), c.attribute) << "style " << c.style;
    EXPECT_EQ(platform::CurrentAttribute(), 0x07) << "style " << c.style;
  }
}

TEST_F(Widgets, ShowCentredLabelCutsATextWiderThanTheScreen) {
  // The label's 92 cells run from column -6 to 85, so both blanks fall off the screen and 80
  // letters remain. On row 25 they fill even the last cell, and rows 1 and 2 show that this causes
  // no scroll. Rows 0 and 26 draw nothing.
  struct Case {
    std::int16_t row;
    std::string firstRow, lastRow;  // rows 1 and 25 afterwards
  } cases[] = {
      {25, std::string(80, 'A'), std::string(80, 'x')},
      {1, std::string(80, 'x'), std::string(79, 'Y') + " "},
      {0, std::string(80, 'A'), std::string(79, 'Y') + " "},
      {26, std::string(80, 'A'), std::string(79, 'Y') + " "},
  };
  for (const auto& c : cases) {
    Begin();
    FillRowsWithLetters();
    console::ShowCentredLabel(std::string(90, 'x'), c.row, 1);  // from column -6
    EXPECT_EQ(Text(1, 1, 80), c.firstRow) << "row " << c.row;
    EXPECT_EQ(Text(2, 1, 80), std::string(80, 'B')) << "row " << c.row;
    EXPECT_EQ(Text(25, 1, 80), c.lastRow) << "row " << c.row;
  }
}

// ------------------------------------------------------------------ ShowEscHint

TEST_F(Widgets, ShowEscHintBlanksRow24AndWritesTheHint) {
  Begin();
  FillRowsWithLetters();
  console::ShowEscHint();
  // Only 79 cells are blanked, so the X of row 24 survives in column 80 with its old colour.
  EXPECT_EQ(Text(24, 1, 80), std::string(79, ' ') + "X");
  EXPECT_EQ(Attr(24, 1), 0x01);
  EXPECT_EQ(Attr(24, 79), 0x01);
  EXPECT_EQ(Attr(24, 80), 0x07);
  // The hint takes 15 cells, columns 65 to 79, between the Y in column 64 and the cell in column
  // 80 that the filling left blank.
  EXPECT_EQ(Text(25, 64, 80), "Y" + codec::Tis(u8" กด Esc = Exit ") + " ");
  EXPECT_EQ(Attr(25, 65), 0x2E);
  EXPECT_EQ(Attr(25, 79), 0x2E);
  EXPECT_EQ(Text(1, 1, 80), std::string(80, 'A'));
  EXPECT_EQ(platform::CurrentAttribute(), 0x07);
}

// ------------------------------------------------------------------ FlashNotice

TEST_F(Widgets, FlashNoticeSoundsTheSignalAndPutsTheScreenBack) {
  // The notice is two blanks longer than its text: from column 75 "Saved" would end at 81, and
  // from -3 it ends at 3, so only a part is kept and put back. At columns 32767 and -32768 nothing
  // reaches the screen.
  struct Case {
    std::int16_t row, column;
    std::string text;
  } cases[] = {
      {10, 5, "Saved"},  {10, 75, "Saved"}, {25, 70, std::string(30, 'x')},
      {10, -3, "Saved"}, {0, 5, "Saved"},   {26, 5, "Saved"},
      {10, 32767, "x"},  {10, -32768, "x"}, {25, 1, std::string(200, 'x')},
  };
  std::vector<int> codes;
  platform::TrapScope scope([&](int code) {
    codes.push_back(code);
    return platform::TrapAnswer::Skip;
  });
  for (const auto& c : cases) {
    Begin();
    FillRowsWithLetters();
    platform::Color(14, 1);
    // Cases on rows 0 and 26 have no row of their own to colour and use row 25. On row 10 the word
    // covers columns 1 to 8, so the notice at columns 5 to 11 lies over cells of two colours.
    platform::Locate(c.row == 10 ? 10 : 25, 1);
    platform::Print("coloured");
    const std::string before = Cells();
    console::FlashNotice(c.row, c.column, c.text);
    EXPECT_EQ(Cells(), before) << c.text << " at " << c.row << "," << c.column;
    const auto& log = platform::ToneLog();
    // Stops the test before the entries are read by index. Two entries in every case also means
    // that the log starts empty with each machine.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].frequency, 200);
    EXPECT_EQ(log[1].frequency, 300);
    // The second tone starts two timer ticks, at 18.2 a second, and a further half second after
    // the first, about 0.61 seconds in all.
    EXPECT_NEAR(log[1].at - log[0].at, 2 / 18.2 + 0.5, 1e-6);
    EXPECT_EQ(platform::CurrentAttribute(), 0x07);
  }
  EXPECT_TRUE(codes.empty());
}

TEST_F(Widgets, FlashNoticeLeavesTheCursorWhereTheNoticeStood) {
  Begin();
  console::FlashNotice(10, 5, "Saved");
  // Column 5 held the notice's leading blank. The cursor ends there, not in column 12 behind the
  // seven cells written.
  EXPECT_EQ(platform::CursorRow(), 10);
  EXPECT_EQ(platform::CursorColumn(), 5);
}

// ------------------------------------------------------------------ ChooseSaveAction

const std::string kSaveRow = codec::Tis(u8" ต้องการ Save  ") + codec::Tis(u8" ไม่ต้องการ Save ") +
                             codec::Tis(u8" ต้องการแก้ไขต่อไป ");

TEST_F(Widgets, ChooseSaveActionAnswers) {
  // Esc answers 3, the same as the third option, wherever the choice stood. Left and Right go
  // round: three times Left from option 1 passes 3 and 2 and ends on 1.
  struct Case {
    std::string keys;
    float choice;
  } cases[] = {
      {"<Enter>", 1},
      {"<Right><Enter>", 2},
      {"<Left><Enter>", 3},  // Left straight away: round to option 3
      {"<Left><Left><Enter>", 2},
      {"<Right><Right><Right><Enter>", 1},  // round and back to option 1
      {"<Left><Left><Left><Enter>", 1},
      {"<Esc>", 3},
      {"<Right><Esc>", 3},
      {"<Left><Left><Esc>", 3},
      {"M<Enter>", 2},  // no typing here: a plain M is the code of Right
      {"K<Enter>", 3},
      {"x<F1><Up>1<Enter>", 1},
  };
  for (const auto& c : cases) {
    Begin(c.keys);
    FillRowsWithLetters();
    platform::Color(14, 1);
    platform::Locate(25, 1);
    platform::Print("the status line");
    const std::string before = Cells();
    // Starts from a value that is no answer, so a call that fails to set it is noticed.
    float choice = -1;
    console::ChooseSaveAction(choice);
    EXPECT_EQ(choice, c.choice) << c.keys;
    EXPECT_EQ(Cells(), before) << c.keys << ": row 25 is put back";
    // One beep for the whole call, however many keys follow; moving the choice adds no tone.
    ASSERT_EQ(platform::ToneLog().size(), 1u) << c.keys;
    EXPECT_EQ(platform::ToneLog()[0].frequency, -1) << c.keys << ": the standard beep";
    EXPECT_EQ(platform::CurrentAttribute(), 0x07) << c.keys;
  }
}

TEST_F(Widgets, ChooseSaveActionShowsTheChoiceInBlackOnLightGrey) {
  struct Case {
    std::string keys;
    // The labels are 15, 17 and 19 cells wide and stand side by side, which gives these column
    // ranges. The row's own Y is seen again from column 52.
    int first, last;  // the columns in black on light grey
  } cases[] = {{"", 1, 15}, {"<Right>", 16, 32}, {"<Left>", 33, 51}};
  for (const auto& c : cases) {
    Begin(c.keys);
    FillRowsWithLetters();
    float choice = 0;
    RunUntilTheKeysRunOut([&] { console::ChooseSaveAction(choice); });
    EXPECT_EQ(Text(25, 1, 52), kSaveRow + "Y") << c.keys;
    for (int col = 1; col <= 51; ++col) {
      EXPECT_EQ(Attr(25, col), col >= c.first && col <= c.last ? 0x70 : 0x07)
          << c.keys << " col " << col;
    }
    EXPECT_EQ(Text(24, 1, 80), std::string(80, 'X')) << c.keys;
  }
}

// ------------------------------------------------------------------ SpinChoice

const std::vector<std::string> kThree = {"One", "Two", "Three"};

TEST_F(Widgets, SpinChoiceEndsOnItsKeys) {
  // Function keys are reported as 300 plus their scan code, so F10 with 68 gives 368, while Up and
  // Down give 72 and 80 alone. Start 0 and a start outside the options both mean option 1.
  struct Case {
    std::string keys;
    std::int16_t start, frameIn;
    std::int16_t result;
    float key;
    // The frame argument works both ways. On return it is 1 if the choice was moved, even when it
    // came back to its start, and 0 otherwise, whatever was passed in.
    std::int16_t frameOut;
  } cases[] = {
      {"<Enter>", 0, 0, 1, 13, 0},
      {"<Left><Enter>", 0, 0, 3, 13, 1},  // from option 1 round to option 3
      {"<Right><Right><Right><Tab>", 0, 1, 1, 9, 1},
      {"<Right><Left><Enter>", 2, 0, 2, 13, 1},  // moved and back: still moved
      {"<F10>", 2, 0, 2, 368, 0},
      {"<F1>", 1, 0, 1, 359, 0},
      {"<C-F1>", 1, 0, 1, 394, 0},
      {"<C-F10>", 1, 0, 1, 403, 0},
      {"<Esc>", 3, 0, 3, 27, 0},
      {"<Up>", 1, 0, 1, 72, 0},
      {"<Down>", 1, 0, 1, 80, 0},
      {"<S-Tab>", 1, 0, 1, 15, 0},
      {"<C-N>", 1, 0, 1, 14, 0},
      {"<C-Y>", 1, 0, 1, 25, 0},
      {"M<Enter>", 1, 0, 2, 13, 1},  // no typing here: a plain M is the code of Right
      {"H", 1, 0, 1, 72, 0},         // and a plain H that of Up
      {"x<Home><PgDn><A-F1><Enter>", 2, 0, 2, 13, 0},
      {"<Enter>", 4, 0, 1, 13, 0},  // a start beyond the options: option 1
      {"<Enter>", -2, 5, 1, 13, 0},
  };
  for (const auto& c : cases) {
    Begin(c.keys);
    float key = -1;
    std::int16_t frame = c.frameIn;
    const std::int16_t result = console::SpinChoice(kThree, 3, c.start, 10, 20, key, frame);
    EXPECT_EQ(result, c.result) << c.keys << " from " << c.start;
    EXPECT_EQ(key, c.key) << c.keys << " from " << c.start;
    EXPECT_EQ(frame, c.frameOut) << c.keys << " from " << c.start;
    EXPECT_EQ(platform::CurrentAttribute(), 0x07) << c.keys;
  }
}

TEST_F(Widgets, SpinChoiceClicksOnceAndTicksForEveryKey) {
  // The opening click is the 200 tone. Each of the three keys then adds a 900 tone, the x that
  // changes nothing and the Enter that ends the choice included.
  Begin("<Left>x<Enter>");
  float key = 0;
  std::int16_t frame = 0;
  console::SpinChoice(kThree, 3, 0, 10, 20, key, frame);
  const auto& log = platform::ToneLog();
  std::vector<std::pair<double, double>> tones;
  for (const auto& tone : log) tones.emplace_back(tone.frequency, tone.ticks);
  EXPECT_EQ(tones,
            (std::vector<std::pair<double, double>>{{200, 1}, {900, 0.5}, {900, 0.5}, {900, 0.5}}));
}

TEST_F(Widgets, SpinChoiceCentresTheOptionInTheWidestWidth) {
  // The widest option has 6 cells, so each one is shown in columns 20 to 25. "abc" leaves 3
  // blanks, of which 2 go to the left and 1 to the right.
  const std::vector<std::string> options = {"ab", "abcdef", "  x  ", "abc", " wxyz ", "   "};
  struct Case {
    std::int16_t start;
    std::string shown;
  } cases[] = {
      {1, "  ab  "}, {2, "abcdef"}, {3, "   x  "},  // the odd blank to the left
      {4, "  abc "}, {5, " wxyz "},                 // full width: shown as it is
      {6, "      "},
  };
  for (const auto& c : cases) {
    Begin("<Enter>");
    FillWithDots();
    float key = 0;
    std::int16_t frame = 0;
    console::SpinChoice(options, 6, c.start, 10, 20, key, frame);
    EXPECT_EQ(Text(10, 19, 26), "." + c.shown + ".") << "option " << c.start;
    for (int col = 20; col <= 25; ++col) EXPECT_EQ(Attr(10, col), 0x07) << "option " << c.start;
  }
}

TEST_F(Widgets, SpinChoiceDrawsTheBracketsAndTakesThemAway) {
  struct Case {
    std::int16_t frameIn;
    // "Three" makes the field 5 cells wide, columns 20 to 24, so the brackets stand in 19 and 25.
    // At the end they become blanks and not the dots they covered; with frame 0 those two cells
    // keep their dots throughout.
    std::string waiting, done;  // columns 19 to 25 while waiting and after Enter
  } cases[] = {
      {1, "< Two >", "  Two  "},
      {0, ". Two .", ". Two ."},
  };
  for (const auto& c : cases) {
    Begin("<Right>");
    FillWithDots();
    float key = 0;
    std::int16_t frame = c.frameIn;
    RunUntilTheKeysRunOut([&] { console::SpinChoice(kThree, 3, 0, 10, 20, key, frame); });
    EXPECT_EQ(Text(10, 19, 25), c.waiting) << "frame " << c.frameIn;
    EXPECT_EQ(Attr(10, 20), 0x70);
    EXPECT_EQ(Attr(10, 24), 0x70);
    if (c.frameIn == 1) {
      EXPECT_EQ(Attr(10, 19), 0x62);
      EXPECT_EQ(Attr(10, 25), 0x62);
    }
    Begin("<Right><Enter>");
    FillWithDots();
    // Set again before the second call, because the routine also uses this variable for its
    // answer.
    frame = c.frameIn;
    console::SpinChoice(kThree, 3, 0, 10, 20, key, frame);
    EXPECT_EQ(Text(10, 19, 25), c.done) << "frame " << c.frameIn;
    for (int col = 19; col <= 25; ++col) EXPECT_EQ(Attr(10, col), 0x07) << "frame " << c.frameIn;
  }
}

TEST_F(Widgets, SpinChoiceTakesOnlyTheOptionsItIsGiven) {
  struct Case {
    std::string keys;
    // The count bounds the round trip: with 2, Left from option 1 goes to option 2 and not to 3.
    // With a count of 0 or -5 the arrows do nothing, the result is 0 and Enter is still reported.
    std::int16_t count, start;
    std::int16_t result, frameOut;
  } cases[] = {
      {"<Left><Enter>", 10, 0, 3, 1},        // a count beyond the options: the three given
      {"<Left><Right><Enter>", 0, 1, 0, 0},  // no options: nothing to choose
      {"<Right><Enter>", -5, 0, 0, 0},
      {"<Left><Enter>", 2, 0, 2, 1},
  };
  for (const auto& c : cases) {
    Begin(c.keys);
    float key = 0;
    std::int16_t frame = 1;
    EXPECT_EQ(console::SpinChoice(kThree, c.count, c.start, 10, 20, key, frame), c.result)
        << c.keys << " count " << c.count;
    EXPECT_EQ(frame, c.frameOut) << c.keys << " count " << c.count;
    EXPECT_EQ(key, 13) << c.keys << " count " << c.count;
  }
}

TEST_F(Widgets, SpinChoiceNeverLeavesTheScreen) {
  const std::vector<std::string> wide = {std::string(10, 'w'), "n"};
  struct Case {
    std::int16_t row, column;
    // From column 75 only six of the ten letters fit, after the blanked bracket in column 74. From
    // column -5 four letters remain, in columns 1 to 4, and the right bracket's blank is in column
    // 5.
    std::string lastRow;  // row 25 afterwards
  } cases[] = {
      {25, 75, std::string(73, 'Y') + " " + std::string(6, 'w')},
      {25, 1, std::string(10, 'w') + " " + std::string(68, 'Y') + " "},  // the brackets blanked
      {25, -5, std::string(4, 'w') + " " + std::string(74, 'Y') + " "},
      {0, 20, std::string(79, 'Y') + " "},
      {26, 20, std::string(79, 'Y') + " "},
      {25, 32767, std::string(79, 'Y') + " "},
      {-32768, -32768, std::string(79, 'Y') + " "},
  };
  std::vector<int> codes;
  platform::TrapScope scope([&](int code) {
    codes.push_back(code);
    return platform::TrapAnswer::Skip;
  });
  for (const auto& c : cases) {
    // Moves to the narrow option and back, so the wide one is drawn again over it and the result
    // must be 1.
    Begin("<Right><Left><Enter>");
    FillRowsWithLetters();
    float key = 0;
    std::int16_t frame = 1;
    EXPECT_EQ(console::SpinChoice(wide, 2, 1, c.row, c.column, key, frame), 1);
    EXPECT_EQ(Text(25, 1, 80), c.lastRow) << c.row << "," << c.column;
    // Text carried past the end of a row, or a scroll caused by row 25, would change these
    // letters.
    for (int r = 1; r <= 24; ++r) {
      EXPECT_EQ(Text(r, 1, 80), std::string(80, static_cast<char>('A' + r - 1)))
          << c.row << "," << c.column;
    }
  }
  EXPECT_TRUE(codes.empty());
}

}  // namespace
