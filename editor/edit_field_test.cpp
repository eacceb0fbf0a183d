/*
 * Plays scripted keys into EditField on a headless screen and compares the text, the returned key,
 * the change flag, the shared editor values, the screen cells and the tones with what is expected.
 * A case calls Begin with its keys, then sets shared values, builds a table with one field and
 * runs the edit. Begin has to come first because it starts the tone log and the shared state
 * afresh. A script that runs out inside an edit ends in platform::ProgramEnd, which some tests use
 * to look at the screen while the field is still open.
 */
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "codec/codec.h"
#include "editor/editor_test_support.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace editor {
namespace {

using testing::Cells;
using testing::FieldLayout;
using testing::OneField;
using testing::Tones;

// Below 70, so date and time fields step over their separators, and not 1, so the field may shift
// the form.
constexpr std::int16_t kField = 5;

// One edit from start to end. A carry of 0 opens the field at position 1, any other value is the
// position the cursor starts from; carryAfter is where the edit left it, with 0 after Enter or
// Esc.
struct Case {
  std::int16_t type, len;
  const char* text;
  std::int32_t carry;
  std::int32_t insert;
  const char* keys;
  const char* textAfter;
  float key, changed;
  std::int32_t carryAfter;
};

class EditFieldTest : public testing::EditorTest {
 protected:
  struct Result {
    std::string text;
    // The text edit sets changed to 1 but does not clear it, so it has to start at 0 here for an
    // unchanged field to show.
    float key = -1, changed = 0, sound = 0;
  };

  Result Edit(FieldTable& fields, std::int16_t field = kField, float sound = 0) {
    Result r;
    r.sound = sound;
    EditField(field, fields, r.key, r.changed, r.sound);
    // Guards the read of the text, since EditField itself accepts a number outside the table.
    if (field >= 0 && field < static_cast<int>(fields.FieldText.size()))
      r.text = fields.FieldText[field];
    return r;
  }

  void Check(const Case& c) {
    Begin(c.keys);
    // Set after Begin, which would otherwise wipe them.
    Shared(CursorCarry) = c.carry;
    Shared(InsertMode) = c.insert;
    FieldTable fields = OneField(kField, {5, 10, c.len, c.type, c.text});
    const Result r = Edit(fields);
    const std::string what = std::string("type ") + std::to_string(c.type) + " text '" + c.text +
                             "' keys " + c.keys;
    EXPECT_EQ(r.text, c.textAfter) << what;
    EXPECT_EQ(r.key, c.key) << what;
    EXPECT_EQ(r.changed, c.changed) << what;
    EXPECT_EQ(Shared(CursorCarry), c.carryAfter) << what;
  }
};

TEST_F(EditFieldTest, KeysActAsTheKeyTableSays) {
  // In the first row the cursor starts at 2 in insert mode: x pushes b and c right, and c drops
  // off the end of the three positions, giving "axb". End on "ab  " goes one past the last letter,
  // to 3. In the type-5 row "xyz" moves the cursor to 4, past length 3, so the edit ends without
  // Enter, returns 'z' and leaves a carry of 0.
  const Case cases[] = {
      // type len text carry insert keys -> text key changed carry
      {0, 3, "abc", 2, 1, "x<Enter>", "axb", 13, 1, 0},
      {0, 4, "abcd", 1, 0, "<BS><F1>", "abcd", 359, 0, 1},
      {0, 4, "abcd", 3, 0, "<BS><F1>", "acd ", 359, 1, 2},
      {0, 4, "ab  ", 1, 0, "<End><F1>", "ab  ", 359, 0, 3},
      {0, 4, "abcd", 2, 0, "<Del><F1>", "acd ", 359, 1, 2},
      {0, 4, "abcd", 2, 0, "<Home>x<F1>", "xbcd", 359, 1, 2},
      {0, 4, "abcd", 2, 0, "<Right>x<Left><Left>y<F10>", "ayxd", 368, 1, 3},
      {0, 4, "    ", 0, 0, "a<Tab>b<F1>", "ab  ", 359, 1, 3},
      {0, 4, "    ", 0, 0, "ab<Up>", "ab  ", 72, 1, 3},
      {0, 4, "    ", 0, 0, "<Down>", "    ", 80, 0, 1},
      {0, 4, "    ", 0, 0, "a<S-Tab>", "a   ", 15, 1, 0},
      {0, 4, "    ", 0, 0, "a<C-O>", "a   ", 15, 1, 0},  // Ctrl-O acts as Shift-Tab
      {0, 4, "    ", 0, 0, "<C-N>", "    ", 14, 1, 1},
      {0, 4, "    ", 0, 0, "<C-Y>", "    ", 25, 1, 1},
      {0, 4, "    ", 0, 0, "<C-J>", "    ", 10, 1, 1},
      {0, 4, "    ", 0, 0, "a<PgDn>", "a   ", 381, 1, 2},
      {0, 4, "    ", 0, 0, "a<PgUp>", "a   ", 373, 1, 2},
      {0, 4, "abcd", 3, 1, "<Esc>", "abcd", 27, 0, 0},
      {0, 4, "abcd", 1, 0, "<Ins>x<Enter>", "xabc", 13, 1, 0},
      // The capitals that share their codes with cursor keys are letters.
      {0, 8, "", 0, 0, "GHKMOPRS<Enter>", "GHKMOPRS", 13, 1, 0},
      {0, 8, "", 0, 1, "GHKMOPRS<Enter>", "GHKMOPRS", 13, 1, 0},
      // Thai: a vowel above its letter is a position of its own.
      {0, 4, "", 0, 0, "กี<F1>", "\xA1\xD5  ", 359, 1, 3},
      // A control character that is no key is typed as a blank.
      {0, 4, "xxxx", 0, 0, "a<C-A>b<Enter>", "a bx", 13, 1, 0},
      {0, 4, "xxxx", 0, 1, "<C-A><Enter>", " xxx", 13, 1, 0},
      // A type-5 field ends by itself after its last position.
      {5, 3, "", 0, 0, "xyz", "xyz", 'z', 1, 0},
      {5, 3, "abc", 3, 0, "<Right>", "abc", 77, 1, 0},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(EditFieldTest, DateAndTimeFieldsGetTheirTemplateAndStepOverSeparators) {
  // Empty and blank texts both become blanks of the field's length, so both get the template.
  // Typing "01" moves the cursor to 3, a separator, and on to 4; two Lefts from 5 go to 4, then
  // over 3 to 2. A refused character leaves the cursor alone, so "0a" ends at 2. Type 6 has no
  // visible template but still skips position 3, while the last three types differ in the
  // characters they take.
  const Case cases[] = {
      {11, 10, "", 0, 0, "01<F1>", "01-MM-YYYY", 359, 1, 4},
      {11, 10, "          ", 0, 0, "0a<F1>", "0D-MM-YYYY", 359, 1, 2},
      {11, 10, "", 0, 0, "01022553<Enter>", "01-02-2553", 13, 1, 0},
      {12, 10, "", 0, 0, "29022008<Enter>", "29-02-2008", 13, 1, 0},
      {11, 10, "01-02-2553", 5, 0, "<Left><Left><F1>", "01-02-2553", 359, 0, 2},
      {11, 10, "01-02-2553", 2, 0, "<Right><Right><F1>", "01-02-2553", 359, 0, 5},
      // Backspace, Ins and Del do nothing, and insert mode does not apply.
      {11, 10, "01-02-2553", 2, 1, "<BS><Del><Ins>9<F1>", "09-02-2553", 359, 1, 4},
      {13, 5, "", 0, 0, "1230<Enter>", "12:30", 13, 1, 0},
      {13, 5, "", 0, 0, "12-<F1>", "12:-M", 359, 1, 5},
      {14, 5, "", 0, 0, "2400<Enter>", "24:00", 13, 1, 0},
      {6, 5, "     ", 0, 0, "12<F1>", "12   ", 359, 1, 4},
      {20, 5, "     ", 0, 0, "1a.<F1>", "1    ", 359, 1, 2},
      {21, 5, "     ", 0, 0, "-1.5%<F1>", "-1.5 ", 359, 1, 5},
      {22, 5, "     ", 0, 0, "1.5%<F1>", "1.5% ", 359, 1, 5},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(EditFieldTest, ABlankDateFieldShowsItsTemplateWithTheCursorOnTheFirstD) {
  struct View {
    const char* keys;
    int cursorColumn;
    const char* tones;
  } cases[] = {{"", 10, "200/1"}, {"01", 13, "200/1"}, {"01x", 13, "200/1 3000/0.1"}};
  // The key script runs out while the field is open, so the exception leaves the screen as the
  // user would see it. After "01" the cursor is at position 4, which is column 10 + 3 = 13; the
  // refused x adds only the warning tone.
  for (const auto& c : cases) {
    Begin(c.keys);
    FieldTable fields = OneField(kField, {5, 10, 10, 11, "          "});
    EXPECT_THROW(Edit(fields), platform::ProgramEnd) << c.keys;
    EXPECT_EQ(Cells(5, 10, 10), std::string(c.keys).empty() ? "DD-MM-YYYY" : "01-MM-YYYY");
    EXPECT_EQ(platform::CursorColumn(), c.cursorColumn) << c.keys;
    EXPECT_EQ(Tones(), c.tones) << c.keys;
  }
}

TEST_F(EditFieldTest, TheFindPromptSkipsNoSeparators) {
  // Field 70 is where the separator rule stops: "12" leaves the cursor at 3, where the same type
  // in field 5 would go on to 4.
  Begin("12<F1>");
  FieldTable fields = OneField(70, {25, 1, 5, 6, ""});
  Edit(fields, 70);
  EXPECT_EQ(Shared(CursorCarry), 3);
}

TEST_F(EditFieldTest, ARefusedDateReopensTheFieldAtItsFirstPosition) {
  // The first Enter fails the check and the cursor goes back to 1, so "28" overwrites "31" and the
  // second Enter passes.
  Begin("<Enter>28<Enter>");
  FieldTable fields = OneField(kField, {5, 10, 10, 11, "31-02-2553"});
  const auto r = Edit(fields);
  EXPECT_EQ(r.text, "28-02-2553");
  EXPECT_EQ(r.key, 13);
  // The click, the flashed message (beep and signal), the click of the re-opened field.
  EXPECT_EQ(Tones(), "200/1 beep 200/2 300/2 200/1");
}

TEST_F(EditFieldTest, EscShowsTheMessageOfARefusedDateAndReturns27) {
  // The check runs before Esc is looked at, so the message still appears, but Esc then ends the
  // loop: no second opening click follows.
  Begin("<Esc>");
  FieldTable fields = OneField(kField, {5, 10, 10, 11, "31-02-2553"});
  const auto r = Edit(fields);
  EXPECT_EQ(r.key, 27);
  EXPECT_EQ(r.text, "31-02-2553");
  EXPECT_EQ(Tones(), "200/1 beep 200/2 300/2");
  EXPECT_EQ(Shared(CursorCarry), 0);
}

TEST_F(EditFieldTest, F1LeavesWithoutACheckAlsoAfterARefusal) {
  for (const char* keys : {"<F1>", "<Enter><F1>"}) {
    Begin(keys);
    // F1 is tested before the check, so a lone F1 keeps position 4 and shows no message. After a
    // refused Enter the field is open again at 1, and F1 leaves from there.
    Shared(CursorCarry) = 4;
    FieldTable fields = OneField(kField, {5, 10, 10, 11, "31-02-2553"});
    const auto r = Edit(fields);
    EXPECT_EQ(r.key, 359) << keys;
    EXPECT_EQ(Shared(CursorCarry), std::string(keys) == "<F1>" ? 4 : 1) << keys;
  }
  // Begin clears the log, so these are the tones of the second script only.
  EXPECT_EQ(Tones(), "200/1 beep 200/2 300/2 200/1");
}

TEST_F(EditFieldTest, ARefusedTimeReopensTheFieldUntilItIsValid) {
  Begin("2460<Enter>2359<Enter>");
  FieldTable fields = OneField(kField, {5, 10, 5, 13, ""});
  const auto r = Edit(fields);
  EXPECT_EQ(r.text, "23:59");
  EXPECT_EQ(r.key, 13);
  // Each last digit moves the cursor beyond the field: a warning tone.
  EXPECT_EQ(Tones(), "200/1 3000/0.1 beep 200/2 300/2 200/1 3000/0.1");
}

TEST_F(EditFieldTest, AMessageForAFieldOnTheBottomRowDoesNotScrollTheScreen) {
  Begin("<Esc>");
  platform::Locate(24, 1);
  platform::Print("row 24 of the form");
  // 70 + 10 = 80 is beyond 78, so the form shifts by 80 - 79 = 1 and the field starts at column
  // 69.
  FieldTable fields = OneField(kField, {25, 70, 10, 11, "31-02-2553"});
  Edit(fields);
  EXPECT_EQ(Cells(24, 1, 18), "row 24 of the form");
  EXPECT_EQ(Cells(25, 69, 10), "31-02-2553");  // the form was shifted to end at column 78
  EXPECT_EQ(Cells(1, 1, 80), std::string(80, ' '));
}

TEST_F(EditFieldTest, SoundFromNinetyNineOnSilencesTheCallAndLosesOneHundred) {
  struct SoundCase {
    float sound, after;
    const char* tones;
  } cases[] = {
      {0, 0, "200/1 3000/0.1 3000/0.1"},
      {98, 98, "200/1 3000/0.1 3000/0.1"},
      {100, 0, ""},
      {99, -1, ""},
      {150, 50, ""},
  };
  for (const auto& c : cases) {
    // With length 2, the second Left would go to 0 and the second Right to 3; each is pulled back
    // with a warning tone, which makes the two warnings in the audible cases.
    Begin("a<Left><Left><Right><Right><Enter>");
    FieldTable fields = OneField(kField, {5, 10, 2, 0, ""});
    const auto r = Edit(fields, kField, c.sound);
    EXPECT_EQ(r.sound, c.after) << c.sound;
    EXPECT_EQ(Tones(), c.tones) << c.sound;
    EXPECT_EQ(r.text, "a ") << c.sound;
  }
}

TEST_F(EditFieldTest, TheFieldIsShownUnderEditAndPlainAfterwards) {
  Begin("ab");
  FieldTable fields = OneField(kField, {5, 10, 6, 0, ""});
  // Column 15 is the last of the six positions and 16 lies outside, so the edit colour must stop
  // between them.
  EXPECT_THROW(Edit(fields), platform::ProgramEnd);  // the keys ran out inside the edit
  EXPECT_EQ(Cells(5, 10, 6), "ab    ");
  EXPECT_EQ(testing::Attribute(5, 10), 0x78);
  EXPECT_EQ(testing::Attribute(5, 15), 0x78);
  EXPECT_EQ(testing::Attribute(5, 16), 0x07);
  EXPECT_EQ(platform::CursorRow(), 5);
  EXPECT_EQ(platform::CursorColumn(), 12);

  Begin("ab<Enter>");
  fields = OneField(kField, {5, 10, 6, 0, ""});
  // On leaving, the field is written again in colour 7 on 0, which removes the edit colour.
  Edit(fields);
  EXPECT_EQ(Cells(5, 10, 6), "ab    ");
  EXPECT_EQ(testing::Attribute(5, 10), 0x07);
  EXPECT_EQ(testing::Attribute(5, 15), 0x07);
}

TEST_F(EditFieldTest, AFieldBeyondTheRightEdgeShiftsTheFormSoThatAllOfItShows) {
  // The shift is column + width - 79: 70 + 20 gives 11, and the number field takes 5 + 1 + 7 = 13
  // positions, which gives 4. With the form shifted by 30, column 20 minus 30 and the width is not
  // above 0, so the shift is dropped, while column 45 leaves 5 and keeps it.
  struct ScrollCase {
    std::int16_t field, col, len, type;
    std::int32_t scrollBefore, scrollAfter, redraw;
  } cases[] = {
      {2, 70, 20, 0, 0, 11, 1},   // ends at column 78
      {2, 70, 57, 98, 0, 4, 1},   // five integer positions, ".", seven decimals
      {2, 20, 78, 0, 5, 5, 0},    // as wide as the screen: no shift
      {2, 20, 10, 0, 30, 0, 1},   // left of the shifted form: back to its place
      {2, 45, 10, 0, 30, 30, 0},
      {1, 75, 10, 0, 0, 0, 0},    // field 1 never shifts the form
  };
  for (const auto& c : cases) {
    Begin("<Enter>");
    Shared(FormScroll) = c.scrollBefore;
    FieldTable fields = OneField(c.field, {5, c.col, c.len, c.type, ""});
    Edit(fields, c.field);
    EXPECT_EQ(Shared(FormScroll), c.scrollAfter) << "column " << c.col << " length " << c.len;
    // An expected 0 after a case that set 1 relies on Begin clearing RedrawPending.
    EXPECT_EQ(Shared(RedrawPending), c.redraw) << "column " << c.col << " length " << c.len;
  }
}

TEST_F(EditFieldTest, AShiftedFieldShowsAllOfItselfFromItsScreenColumn) {
  Begin("abcdefghijklmnopqrst<Enter>");
  FieldTable fields = OneField(2, {5, 70, 20, 0, ""});
  Edit(fields, 2);
  // The shift of 11 puts column 70 at 59, and 20 positions from there end at column 78.
  EXPECT_EQ(Cells(5, 59, 20), "abcdefghijklmnopqrst");
  EXPECT_EQ(Cells(5, 79, 2), "  ");
}

TEST_F(EditFieldTest, AFieldWiderThanTheScreenScrollsItsText) {
  Begin(std::string(80, 'x') + "<F1>");
  FieldTable fields = OneField(kField, {5, 1, 100, 0, ""});
  Edit(fields);
  EXPECT_EQ(Shared(FormScroll), 0);
  // The window is 79 - 1 = 78 columns wide and the cursor stands at 81 after 80 letters, so the
  // text scrolls by 81 - 78 = 3. Position 81 is still blank, hence 77 letters. The form itself
  // stays put because a field of 78 or more cannot be made to fit by shifting.
  EXPECT_EQ(Shared(TextScroll), 3);  // 78 columns show positions 4 to 81
  EXPECT_EQ(Cells(5, 1, 80), std::string(77, 'x') + "   ");
}

TEST_F(EditFieldTest, TheWideRowOfAGridShowsFromTheGridsLeftEdgeToColumn78) {
  Begin(std::string(80, 'g') + "<F1>");
  Shared(GridMode) = 1;
  FieldTable fields = OneField(2, {5, 5, 120, 0, ""});
  fields.FieldCol[1] = 5;
  Edit(fields, 2);
  // A grid row longer than 79 gets 79 - 5 = 74 columns, and the cursor at 81 scrolls the text by
  // 81 - 74 = 7.
  EXPECT_EQ(Shared(TextScroll), 7);  // 74 columns show positions 8 to 81
  EXPECT_EQ(Cells(5, 1, 80), "    " + std::string(73, 'g') + "   ");
}

TEST_F(EditFieldTest, ToggleInsertSwitchesTheModeAndPutsRow24Back) {
  Begin();
  platform::Locate(24, 1);
  platform::Print("the form's row 24");
  // Any value but 0 counts as on, so 7 switches to 0 just as 1 does.
  for (const std::int32_t before : {0, 1, 7}) {
    // Begin ran only once, before the loop, so the log must be cleared for each round.
    platform::ClearToneLog();
    Shared(InsertMode) = before;
    ToggleInsert();
    EXPECT_EQ(Shared(InsertMode), before == 0 ? 1 : 0) << before;
    EXPECT_EQ(Tones(), "200/2 300/2") << before;
    EXPECT_EQ(Cells(24, 1, 17), "the form's row 24") << before;
    EXPECT_EQ(testing::Attribute(24, 1), 0x07) << before;
  }
}

// Broken tables and shared values: the edit works on what is sound and nothing is
// written outside the screen or the text.
TEST_F(EditFieldTest, BadFieldTablesAndSharedValuesAreEditedSafely) {
  // A length of 0 or less leaves no position to type in, and "abc" is kept aside and put back.
  // With length 3, "def" is kept aside in the same way: End goes to 4, is pulled back to 3, and y
  // lands there, giving "xby" + "def". A carry of 50 is held at the length 5, and one of -3 at 1.
  struct BadCase {
    std::int16_t col, len;
    const char* text;
    std::int32_t carry, scroll;
    const char* keys;
    const char* textAfter;
    float key;
  } cases[] = {
      {10, 0, "", 0, 0, "ab<Enter>", "", 13},
      {10, -4, "abc", 0, 0, "x<Enter>", "abc", 13},
      {10, 5, "ab", 0, 0, "<End>c<Enter>", "abc  ", 13},
      {10, 3, "abcdef", 0, 0, "x<End>y<Enter>", "xbydef", 13},
      {10, 5, "abcde", 50, 0, "x<Enter>", "abcdx", 13},
      {10, 5, "abcde", -3, 0, "x<Enter>", "xbcde", 13},
      {10, 10, "abcdefghij", 0, 40, "x<Enter>", "xbcdefghij", 13},
      {-5, 10, "", 0, 0, "abcdefghij<Enter>", "abcdefghij", 13},
      {-32768, 10, "", 0, 0, "ab<Enter>", "ab        ", 13},
      {32767, 10, "", 0, 0, "ab<Enter>", "ab        ", 13},
  };
  for (const auto& c : cases) {
    Begin(c.keys);
    Shared(CursorCarry) = c.carry;
    Shared(TextScroll) = c.scroll;
    FieldTable fields = OneField(kField, {5, c.col, c.len, 0, c.text});
    const auto r = Edit(fields);
    EXPECT_EQ(r.text, c.textAfter) << c.col << " " << c.len << " '" << c.text << "'";
    EXPECT_EQ(r.key, c.key) << c.col << " " << c.len << " '" << c.text << "'";
    for (int row = 1; row <= platform::kRows; ++row) {
      // Row 5 is the field's own; the other rows must stay blank wherever the column points.
      if (row == 5) continue;
      EXPECT_EQ(Cells(row, 1, 80), std::string(80, ' ')) << "row " << row;
    }
  }
}

TEST_F(EditFieldTest, ANegativeColumnShowsWhatFallsOnTheScreen) {
  Begin("abcdefghij<Enter>");
  FieldTable fields = OneField(kField, {5, -5, 10, 0, ""});
  Edit(fields);
  // Positions 1 to 6 fall on columns -5 to 0 and are not shown, so column 1 starts with the
  // seventh letter, g.
  EXPECT_EQ(Cells(5, 1, 5), "ghij ");
}

TEST_F(EditFieldTest, AFieldOutsideTheTableEndsWithTheKeyPressed) {
  for (const std::int16_t field : {std::int16_t{9}, std::int16_t{-1}, std::int16_t{32767}}) {
    // Without a field to edit, the call just waits for a key and returns it. Tab is passed over by
    // the key reader, so x is the key that ends the call.
    Begin("<Tab>x");
    FieldTable fields(5);
    float key = 0, changed = 0, sound = 0;
    EditField(field, fields, key, changed, sound);
    EXPECT_EQ(key, 'x') << field;
    EXPECT_EQ(changed, 0) << field;
    EXPECT_EQ(Cells(1, 1, 80), std::string(80, ' ')) << field;
  }
}

TEST_F(EditFieldTest, RowsOffTheScreenDrawNothing) {
  for (const std::int16_t row : {std::int16_t{0}, std::int16_t{26}, std::int16_t{-300}}) {
    Begin("<Esc>");
    FieldTable fields = OneField(kField, {row, 10, 10, 11, ""});
    const auto r = Edit(fields);
    EXPECT_EQ(r.key, 27) << row;
    // The same tones as for a visible field: the edit and the check of the unfilled template run
    // even when the row cannot be drawn.
    EXPECT_EQ(Tones(), "200/1 beep 200/2 300/2") << row;
  }
}

}  // namespace
}  // namespace editor
