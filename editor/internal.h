// Inside the field editor: the field table's bounds, number-field layout, screen output
// that stays on the screen, the key decoder and the editor's tones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor.h"

namespace editor::detail {

// ---------------------------------------------------------------- the field table

// Whether all five arrays hold an entry for the field.
bool HasField(const FieldTable& fields, long long field);
// The column of field 1, the left edge of a grid form (1 when the table has no field 1).
long long GridLeftColumn(const FieldTable& fields);
// The text of field 69 (empty when the table has no field 69), viewed in the table: it
// lasts until that text is changed or the table goes.
std::string_view GridDescriptor(const FieldTable& fields);
// The field's column on the screen: its form column less FormScroll.
long long ScreenColumn(const FieldTable& fields, std::int16_t field);

// An element of console::SharedLong, which lives for the program.
std::int32_t& Shared(int element);

// ---------------------------------------------------------------- number fields

inline bool IsNumberType(int type) { return type >= 97 && type <= 99; }
// The integer width of a length code: the code divided by 10, the remainder dropped, and
// at least one position, so that a field always has a rightmost integer position.
int IntegerWidth(int lengthCode);
// The units digit of a length code (0 for a code below 0).
int DecimalCount(int lengthCode);

// ---------------------------------------------------------------- positions and texts

// A cursor position as an index: rounded to the nearest integer (a half to the even one),
// held within +-10^9 (0 for no number).
long long TextIndex(double position);
// Characters first .. first + count - 1 (from 1) that the text has.
std::string Slice(std::string_view text, long long first, long long count);
// The same run as exactly `count` characters, blanks where the text has none.
std::string PaddedSlice(std::string_view text, long long first, long long count);

// ---------------------------------------------------------------- the screen

// Puts the cursor on the screen cell nearest to (row, column).
void PlaceCursor(long long row, double column);
// A row or column for a message at a field, held on the screen.
std::int16_t OnScreenRow(long long row);
std::int16_t OnScreenColumn(long long column);

// ---------------------------------------------------------------- grid forms

// Redraws the header and the lines of the page that field 69's grid descriptor names,
// shifted by FormScroll and the text scroll t, and clears RedrawPending. A descriptor
// without its five commas draws nothing.
void RedrawGrid(const FieldTable& fields, long long t);

// ---------------------------------------------------------------- keys

enum class KeyAction {
  Character,  // typed into the field
  Ignore,     // Tab
  Confirm,    // Enter, Shift-Tab
  Escape,
  Backspace,
  Home,
  End,
  Left,
  Right,
  Leave,  // Up, Down
  Insert,
  Delete,
  Control,        // Ctrl-J, Ctrl-N, Ctrl-Y
  OtherExtended,  // every other function or cursor key
};

struct KeyPress {
  KeyAction action;
  bool extended;   // a zero byte and a scan code
  int code;        // the code of the key's last character
  char character;  // that character
  float value;     // what the edit returns for it: the code, or 300 + scan code
};

// Printable characters (code 32 and above, Thai included) are always typed; a control
// character acts as the extended key with the same code, or is typed when there is none.
KeyPress DecodeKey(std::string_view key);
// Waits for the next key that is not a Tab.
KeyPress ReadKey();

}  // namespace editor::detail
