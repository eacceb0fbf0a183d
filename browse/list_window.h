// The record list's window on the screen: the frame with its heading and find hint, the
// separator with the search column's marker, the list lines and the cursor bar.
#pragma once

#include <cstdint>
#include <string_view>

#include "browse/list_layout.h"

namespace browse::detail {

// Keeps the cells under the window (as far as they lie on the screen), blanks them and
// draws the frame, "NO.", the heading and " F7 = FIND ". False when the kit refused to
// keep the cells (nothing is drawn then).
bool OpenListWindow(const ListGeometry& g, std::string_view heading);
// Puts back the cells kept under the window.
void CloseListWindow();

// The separator, with the marker starting one column before shown column `column` (1-based).
void DrawSeparator(const ListGeometry& g, int column);
// A list line: the running number right-aligned in the number's positions and a dot,
// then the record's shown fields as stored.
void DrawLine(const ListGeometry& g, int line, std::int32_t number, std::string_view record,
              const RecordLayout& layout);
void BlankLine(const ListGeometry& g, int line);
// The cursor bar over the inside of a line (on) or plain again (off).
void MarkLine(const ListGeometry& g, int line, bool on);
// The find line inside the frame, and nothing else.
void BlankFindLine(const ListGeometry& g);
// A text on the find line from `column`, cut where the frame begins.
void WriteFindLine(const ListGeometry& g, int column, std::string_view text);

}  // namespace browse::detail
