// The data-entry field editor of the suite's forms: text, date, time and number fields
// described by a field table, edited one at a time. The editor keeps its state between
// calls in elements 65 to 70 of console::SharedLong (named below); everything else it
// needs comes from its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/shared_tables.h"

namespace editor {

// A form's input fields: five parallel arrays indexed by field number, owned by the
// calling screen, which decides their bounds (the record list's find prompt is field 70).
// Field 1's column is the left edge of a grid form; field 69's text is the grid descriptor.
struct FieldTable {
  std::vector<std::int16_t> FieldRow;  // screen row, 1 to 25
  std::vector<std::int16_t> FieldCol;  // column of the first character, in form columns
  std::vector<std::int16_t> FieldLen;  // length; for number fields 10 * integer width + decimals
  std::vector<std::string> FieldText;  // content: TIS-620 bytes, blank-padded to the length
  std::vector<std::int16_t> FieldType;  // type code

  // A table for fields 0 to `last`, every field empty.
  explicit FieldTable(int last = 70);
};

// The editor's elements of console::SharedLong.
enum : int {
  GridMode = 65,       // 1: the field is the wide row of a grid form
  InsertMode = 66,     // 1: typed characters are inserted, 0: they overwrite
  RedrawPending = 67,  // 1: the form was scrolled and must be redrawn
  FormScroll = 68,     // columns the whole form is shifted left on the screen
  CursorCarry = 69,    // cursor position kept from one call to the next (0 = none)
  TextScroll = 70,     // characters of the field text scrolled out on the left
};

// The lines of a grid form, filled by the program that draws it: element 0 is the header
// line, elements 1 onward the grid's lines. The editor only reads it. One list for the
// program: the reference lasts for the program, a reference to a line only until the list
// is resized.
std::vector<std::string>& GridLines();

// Edits field `field` of the table and returns in `key` the code of the key that ended the
// edit: 13 Enter, 15 Shift-Tab, 27 Esc, 72 Up, 80 Down, 10/14/25 Ctrl-J/N/Y, 300 + scan
// code for the other extended keys (F1 359, F10 368, PgUp 373, PgDn 381), or the code of
// the last character of a type-5 field that filled up. Printable characters (Thai
// included) are always typed; a control character acts as the extended key with the same
// code (Ctrl-O as Shift-Tab). `changed` is set to 1 when the text was changed or confirmed
// and never reset. A `sound` below 99 turns the clicks and warning tones on; 99 or more
// turns them off and has 100 subtracted. A refused date or time re-opens the field; Esc
// (27) and F1 (359, unchecked) leave it anyway. Number fields (types 97 to 99) are edited
// by EditNumber.
void EditField(std::int16_t field, FieldTable& fields, float& key, float& changed, float& sound);

// The calculator-style entry of number fields: type 97 whole numbers, 98 decimals with
// ".", 99 two-part numbers with ":" (hours and minutes). Same arguments as EditField;
// refusals sound the standard beep whatever `sound` says. A stored number too wide for
// the field shows as asterisks, and its text comes back unchanged unless a new number is
// typed. A type-98 or type-99 field whose length code gives no decimals keeps entry in its
// integer part: "." and ":" beep, and Right does nothing.
void EditNumber(std::int16_t field, FieldTable& fields, float& key, float& changed, float& sound);

// The field text of a stored number for a number field of the type and length code. A
// number too wide for the field keeps all its digits, so the text is then longer than the
// field but still reads back as the stored number. A whole-number field (type 97) of 0 is
// blank, unless it has a single position, which then shows the "0".
std::string NumberFieldText(double value, std::int16_t type, std::int16_t lengthCode);

// Draws the field under edit (characters textScroll + 1 to textScroll + visibleWidth of
// its text, in 8 on 7), scrolls that window to keep cursor position `s` inside it, redraws
// a grid form shifted by the same amount when field 69 holds a grid descriptor, and puts
// the screen cursor on position s. A window of no width (0 or less) shows no character,
// and the scroll still follows the cursor as for any window.
void ShowField(std::int16_t field, float s, std::int16_t& textScroll, std::int16_t visibleWidth,
               const FieldTable& fields);

// The items of a comma list such as ",10,5,0,30,": start becomes the position of the first
// "," after the old start, end that of the next ","; the result is the text between them.
// Without a next "," end is 0 and the result empty; without any, start is 0 too.
std::string ListItem(std::string_view list, float& start, float& end);

// Text helpers on cursor position p (1 = first character), all keeping the text's length.
// BackspaceAt: p goes back by one and the character there is removed, a blank appended.
void BackspaceAt(std::string& text, float& p);
// The characters before p, those after p and one blank, cut to the text's length.
std::string DeleteAt(std::string_view text, float p);
// Puts the character in front of position p and drops the last character.
void InsertAt(char character, std::string& text, float p);

// Switches InsertMode and shows " Insert ON " or " Insert OFF " on row 24 for a moment.
void ToggleInsert();

}  // namespace editor
