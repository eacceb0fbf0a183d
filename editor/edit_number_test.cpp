/*
 * Runs EditNumber, and once EditField in front of it, on a headless machine that is fed a script
 * of keys, then compares what the edit leaves behind. Most tests are tables of rows passed to
 * Check, which begins a new session and builds a one-field table for each row, so no row depends
 * on the text of the one before. The remaining tests call the editor themselves, because they look
 * at cells, colours or the cursor. Begin has to come first in each of them, since it starts the
 * machine whose screen and tone log are read afterwards.
 */
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/editor_test_support.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace editor {
namespace {

using testing::Attribute;
using testing::Cells;
using testing::OneField;
using testing::Tones;

// Fields 1 and 69 have roles of their own in a grid form, the left edge and the descriptor, so the
// field under test is neither.
constexpr std::int16_t kField = 5;

struct Case {
  // The code is 10 * integer width + decimals: 52 gives five integer positions and two decimals,
  // which with the separator makes a text of 8 characters.
  std::int16_t type, code;
  const char* text;
  // A name in angle brackets is one key, anything else is typed as it stands. The script has to
  // finish with a key that ends the edit; otherwise ProgramEnd is thrown out of Check.
  const char* keys;
  // Compared exactly, so the leading blanks count.
  const char* textAfter;
  float key, changed;
  // Refused keys only; the click that opens the edit is checked separately.
  int beeps;
};

class EditNumberTest : public testing::EditorTest {
 protected:
  void Check(const Case& c) {
    Begin(c.keys);
    FieldTable fields = OneField(kField, {5, 10, c.code, c.type, c.text});
    // No row expects -1, so a key that was never stored shows up. changed has to start at 0
    // because the editor only ever sets it to 1.
    float key = -1, changed = 0, sound = 0;
    EditNumber(kField, fields, key, changed, sound);
    // All rows fail on the same few lines, so the message has to name the row.
    const std::string what = "type " + std::to_string(c.type) + " code " + std::to_string(c.code) +
                             " text '" + c.text + "' keys " + c.keys;
    EXPECT_EQ(fields.FieldText[kField], c.textAfter) << what;
    EXPECT_EQ(key, c.key) << what;
    EXPECT_EQ(changed, c.changed) << what;
    const std::string tones = Tones();
    int beeps = 0;
    for (std::size_t at = tones.find("beep"); at != std::string::npos;
         at = tones.find("beep", at + 1))
      ++beeps;
    EXPECT_EQ(beeps, c.beeps) << what;
    // The click of 200 Hz for one tick sounds before the first key is read, so it must lead the
    // log, ahead of any beep.
    EXPECT_EQ(tones.substr(0, 5), "200/1") << what;
  }
};

TEST_F(EditNumberTest, DigitsComeInAtTheRightLikeOnACalculator) {
  // "999" typed into "  123.45" shows the limit: three of five positions are taken, two nines fill
  // them to 12399, and the third beeps.
  const Case cases[] = {
      // type code text keys -> text key changed beeps
      {98, 52, "", "<Enter>", "    0.00", 13, 1, 0},
      {98, 52, "", "123<Enter>", "  123.00", 13, 1, 0},
      {98, 52, "", "123.5<Enter>", "  123.50", 13, 1, 0},
      {98, 52, "", "123.5.<BS><Enter>", "   12.50", 13, 1, 0},
      {98, 52, "", "123.<BS><Enter>", "  123.00", 13, 1, 1},
      {98, 52, "", "1.234<Enter>", "    1.23", 13, 1, 1},
      {98, 52, "", "1<Right>5<Left>2<Enter>", "   12.50", 13, 1, 0},
      {98, 52, "", "<BS><Enter>", "    0.00", 13, 1, 1},
      {98, 52, "", "12<BS><BS><Enter>", "    0.00", 13, 1, 0},
      {98, 52, "  123.45", "<Esc>", "  123.45", 27, 0, 0},
      {98, 52, "  123.45", "9<Enter>", " 1239.45", 13, 1, 0},
      {98, 52, "  123.45", "999<Enter>", "12399.45", 13, 1, 1},
      {98, 52, "  123.45", "<BS>9<Up>", "  129.45", 72, 1, 0},
      {97, 30, "123", "4<Enter>", "123", 13, 1, 1},
      {97, 50, "", "-5<Enter>", "   -5", 13, 1, 0},
      {97, 50, "", "-5-<Enter>", "   -5", 13, 1, 0},   // a second "-" is no key
      {97, 50, "", "1<Del>", "    1", 383, 1, 0},
      {97, 50, "", "1<Ins>", "    1", 382, 1, 0},
      {97, 50, "", "1<F10>", "    1", 368, 1, 0},
      {97, 50, "", "<Down>", "    0", 80, 0, 0},
      {97, 50, "", "7<C-N>", "    7", 14, 1, 0},
      {97, 50, "", "<Home><End><Left><Right>3<Enter>", "    3", 13, 1, 0},
      {97, 50, "", "1<Tab>2<Enter>", "   12", 13, 1, 0},
      {97, 50, "", "1.2<Enter>", "   12", 13, 1, 1},
      {99, 52, "", "8:15<Enter>", "    8:15", 13, 1, 0},
      {99, 52, "", "8.15<Enter>", "    8:15", 13, 1, 0},
      {99, 52, "    8:15", "3<S-Tab>", "   83:15", 15, 1, 0},
      // Capitals that share their codes with cursor keys are refused, not obeyed.
      {97, 50, "", "1GHKMOPRS<Enter>", "    1", 13, 1, 8},
      {98, 52, "", "1.5<Del><Del><Enter>", "    1.00", 13, 1, 1},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(EditNumberTest, TheFieldShowsUnderEditWithTheCursorOnItsEntryPosition) {
  // With no ending key the script runs out inside the edit. The exception leaves the screen as it
  // was drawn for the next key, which is how the state during entry can be seen.
  Begin("12");
  FieldTable fields = OneField(kField, {5, 10, 52, 98, ""});
  float key = 0, changed = 0, sound = 0;
  EXPECT_THROW(EditNumber(kField, fields, key, changed, sound), platform::ProgramEnd);
  EXPECT_EQ(Cells(5, 10, 8), "   12.00");
  // Dark grey (8) on light grey (7), the colours of a field under edit.
  EXPECT_EQ(Attribute(5, 10), 0x78);
  EXPECT_EQ(Attribute(5, 17), 0x78);
  // Integer entry keeps the cursor on the last integer position, the fifth: column 10 + 5 - 1 =
  // 14.
  EXPECT_EQ(platform::CursorColumn(), 14);

  Begin("12.");
  fields = OneField(kField, {5, 10, 52, 98, ""});
  EXPECT_THROW(EditNumber(kField, fields, key, changed, sound), platform::ProgramEnd);
  // Position 6 is the separator, so decimal entry puts the cursor on position 7, column 10 + 7 - 1
  // = 16.
  EXPECT_EQ(platform::CursorColumn(), 16);

  Begin("12<Enter>");
  fields = OneField(kField, {5, 10, 52, 98, ""});
  EditNumber(kField, fields, key, changed, sound);
  EXPECT_EQ(Cells(5, 10, 8), "   12.00");
  // On a normal end the text is written once more in 7 on 0.
  EXPECT_EQ(Attribute(5, 10), 0x07);
}

// A decimal or two-part field whose length code has no decimals has nothing to enter
// after its separator: "." and ":" beep like any other refused key, Right stays in the
// integer part, and the digits that follow still come in there.
TEST_F(EditNumberTest, AFieldWithoutDecimalsNeverEntersThem) {
  const Case cases[] = {
      {98, 50, "", ".5<Enter>", "    5.", 13, 1, 1},
      {98, 50, "", ":5<Enter>", "    5.", 13, 1, 1},
      {98, 50, "", "<Right>5<Left>6<Enter>", "   56.", 13, 1, 0},
      {99, 50, "", ":5<Enter>", "    5:", 13, 1, 1},
      {99, 50, "", ".5<Enter>", "    5:", 13, 1, 1},
      {99, 50, "", "<Right>5<Del>", "    5:", 383, 1, 0},  // Del in the integer part ends the edit
      {99, 50, "   12:", "<BS>.:<Enter>", "    1:", 13, 1, 2},
  };
  for (const Case& c : cases) Check(c);
  // A two-part field takes both "." and ":" as its point key, so only the missing decimals can
  // make it refuse them.
  for (const char* keys : {"1.", "1:", "1<Right>"}) {
    Begin(keys);
    FieldTable fields = OneField(kField, {5, 10, 50, 99, ""});
    float key = 0, changed = 0, sound = 0;
    EXPECT_THROW(EditNumber(kField, fields, key, changed, sound), platform::ProgramEnd);
    EXPECT_EQ(platform::CursorColumn(), 14) << keys;  // still on the last integer position
  }
}

TEST_F(EditNumberTest, EditFieldHandsNumberFieldsOverAndTheirClickAlwaysSounds) {
  Begin("5<Enter>");
  FieldTable fields = OneField(kField, {5, 10, 50, 97, ""});
  // 100 asks EditField for silence and comes back as 0, yet the click is still logged because
  // EditNumber does not look at sound.
  float key = 0, changed = 0, sound = 100;
  EditField(kField, fields, key, changed, sound);
  EXPECT_EQ(fields.FieldText[kField], "    5");
  EXPECT_EQ(sound, 0);
  EXPECT_EQ(Tones(), "200/1");
}

TEST_F(EditNumberTest, ACodeWithoutIntegerWidthHasOneIntegerPosition) {
  // In the row "78<BS><BS>" the 7 fills the only position, the 8 beeps, the first Backspace
  // restores the 0 and the second has nothing to remove: two beeps.
  const Case cases[] = {
      {98, 2, "", "5.25<Enter>", "5.25", 13, 1, 0},
      {98, 2, "", "56<Enter>", "5.00", 13, 1, 1},
      {97, 5, "", "7<Enter>", "7", 13, 1, 0},
      {97, 0, "", "78<BS><BS><Enter>", "0", 13, 1, 2},
      {99, 9, "", ":123456789<Enter>", "0:123456789", 13, 1, 0},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(EditNumberTest, ANegativeNumberBelowOneKeepsItsSign) {
  // The "-0" form is made only when the edit opens. That is why a stored "    -.50" gains its 0
  // while a typed "-.5" stays without one, and a single integer position has room for the sign
  // alone.
  const Case cases[] = {
      {98, 52, "   -0.50", "<Enter>", "   -0.50", 13, 1, 0},
      {98, 52, "    -.50", "<Enter>", "   -0.50", 13, 1, 0},
      {99, 52, "   -0:30", "<Enter>", "   -0:30", 13, 1, 0},
      {98, 52, "   -0.50", "<BS><BS><Enter>", "    0.50", 13, 1, 0},
      {98, 52, "", "-.5<Enter>", "    -.50", 13, 1, 0},
      {98, 12, "-.50", "<Enter>", "-.50", 13, 1, 0},
      // Only a number that is 0 loses its sign, and -30:30 is not 0.
      {99, 52, "  -30:30", "<Enter>", "  -30:30", 13, 1, 0},
      {98, 52, "   -0.00", "<Enter>", "    0.00", 13, 1, 0},
      // The sign goes only in front of the digits and never into the decimals.
      {97, 50, "", "5-<Enter>", "    5", 13, 1, 1},
      {98, 52, "", "1.-<Enter>", "    1.00", 13, 1, 1},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(EditNumberTest, EveryDecimalTypedCountsZerosIncluded) {
  // The count on opening runs to the last decimal that is not 0: "050" has two typed, so a 7 goes
  // to the third place and a third Del beeps.
  const Case cases[] = {
      {98, 53, "", "12.05<Enter>", "   12.050", 13, 1, 0},
      {98, 53, "   12.050", ".7<Enter>", "   12.057", 13, 1, 0},
      {98, 53, "   12.050", ".<Del><Enter>", "   12.000", 13, 1, 0},
      {98, 53, "   12.050", ".<Del><Del><Del><Enter>", "   12.000", 13, 1, 1},
      {98, 53, "   12.500", ".<Del>7<Enter>", "   12.700", 13, 1, 0},
      {98, 53, "", "12.0<Del>5<Enter>", "   12.500", 13, 1, 0},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(EditNumberTest, FieldsStayWellFormed) {
  // A text of the right length is still rebuilt if its separator is wrong, as "    1.30" in a
  // type-99 field is.
  const Case cases[] = {
      {99, 52, "", "<Enter>", "    0:00", 13, 1, 0},
      {99, 52, "        ", "<Enter>", "    0:00", 13, 1, 0},
      {98, 50, "  123.", "<BS><Enter>", "   12.", 13, 1, 0},
      {98, 50, "  123.", "<BS><BS><BS><BS><Enter>", "    0.", 13, 1, 1},
      {98, 50, "", ".<Right>5<Enter>", "    5.", 13, 1, 1},
      // Texts not laid out for the field are rebuilt from their number.
      {98, 52, "12.5", "<Enter>", "   12.50", 13, 1, 0},
      {98, 52, "  12345", "<Enter>", "12345.00", 13, 1, 0},
      {99, 52, "    1.30", "<Enter>", "    1:30", 13, 1, 0},
      {97, 50, "42", "<Enter>", "   42", 13, 1, 0},
      {97, 50, "abc", "<Enter>", "    0", 13, 1, 0},
  };
  for (const Case& c : cases) Check(c);
}

// The field shows asterisks; the text the caller reads back is still the stored number
// unless the operator types a new one.
TEST_F(EditNumberTest, ANumberTooWideForItsFieldIsNeverSavedAsAnotherNumber) {
  // Only an accepted change gives up the stored number. The refused "x", the point key alone and
  // Backspace among the decimals all leave it, though Enter still sets changed.
  const Case cases[] = {
      {97, 50, "123456", "<Enter>", "123456", 13, 1, 0},
      {97, 50, "123456", "<Esc>", "123456", 27, 0, 0},
      {97, 50, "123456", "<Left><Home><F10>", "123456", 368, 0, 0},
      {97, 50, "123456", "7<Enter>", "    7", 13, 1, 0},
      {97, 50, "123456", "<BS><Enter>", "    0", 13, 1, 0},
      {97, 50, "123456", "-5<Enter>", "   -5", 13, 1, 0},
      {97, 50, "123456", "x<Enter>", "123456", 13, 1, 1},
      {98, 52, "123456.50", "<Enter>", "123456.50", 13, 1, 0},
      {98, 52, "123456.50", ".25<Enter>", "    0.25", 13, 1, 0},
      {98, 52, "123456.50", ".<Del><Enter>", "    0.00", 13, 1, 0},
      {98, 52, "123456.50", ".<BS><Enter>", "123456.50", 13, 1, 1},
  };
  for (const Case& c : cases) Check(c);

  Begin("<Enter>");
  FieldTable fields = OneField(kField, {5, 10, 50, 97, NumberFieldText(123456, 97, 50)});
  float key = 0, changed = 0, sound = 0;
  EditNumber(kField, fields, key, changed, sound);
  // The sixth cell is read to show that the stored sixth digit is not drawn past the five-position
  // field.
  EXPECT_EQ(Cells(5, 10, 6), "***** ");
  EXPECT_EQ(fields.FieldText[kField], "123456");
}

TEST_F(EditNumberTest, AFieldOutsideTheTableEndsWithTheKeyPressed) {
  Begin("<Tab><F1>");
  // Fields 0 to 3 exist, so field 4 is outside. The edit then returns after one key without
  // opening, hence no click in the log.
  FieldTable fields(3);
  float key = 0, changed = 0, sound = 0;
  EditNumber(4, fields, key, changed, sound);
  EXPECT_EQ(key, 359);
  EXPECT_EQ(Tones(), "");
}

TEST_F(EditNumberTest, LengthCodesOutOfRangeStillGiveAWellFormedField) {
  // 32767 gives 3276 integer positions, and its last digit is ignored for a whole number. The
  // string is a named variable because the row keeps only a pointer into it.
  const std::string widest = std::string(3275, ' ') + "5";
  const Case cases[] = {
      {97, -52, "", "5<Enter>", "5", 13, 1, 0},
      {98, -7, "", "5<Enter>", "5.", 13, 1, 0},
      {97, 32767, "", "5<Enter>", widest.c_str(), 13, 1, 0},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(EditNumberTest, AWideFieldNearTheEdgeDrawsNothingBeyondTheScreen) {
  Begin("1<Enter>");
  // Written before the edit so that damage would show: from column 75 the 8 characters reach
  // column 82, and the two decimals would land on the first cells of row 6.
  platform::Locate(6, 1);
  platform::Print("row 6");
  FieldTable fields = OneField(kField, {5, 75, 52, 98, ""});
  float key = 0, changed = 0, sound = 0;
  EditNumber(kField, fields, key, changed, sound);
  EXPECT_EQ(Cells(5, 75, 6), "    1.");
  EXPECT_EQ(Cells(6, 1, 5), "row 6");
}

}  // namespace
}  // namespace editor
