// Browsing and help: the pick list over an indexed table with paging and find, and the
// help viewer with linked topics. Both draw framed windows through the Thai display kit
// and put the screen back when they return.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor/editor.h"

namespace browse {

// Shows topic `topic` of the help file `topicName` + ".EHp" (language 1) or ".THp" (any
// other language) from the working directory, or else where the program's own help files are
// (platform::ProgramFile), page by page, with its links; when the topic cannot be shown, an
// error box says why and the other language is tried once.
void ShowHelp(std::string_view topicName, std::int16_t language, std::int16_t topic);

// The pick list of the table whose index is open on `channel` (the data file on channel + 1,
// with mode 1 a cross-reference file on channel + 2). widths[k - 1] is the width of the
// data record's field k (k = 1 .. fieldCount): above 0 a shown field, 0 or below a field of
// |width| bytes that is not shown. Returns the first `keyLength` bytes of the picked
// record's first field on Enter, `keyLength` blanks when the table holds no keys, and an
// empty text when the operator leaves with Esc or the data file is locked elsewhere. The
// index stays locked against other workstations while the list is open.
// The find prompt is field 70 of the caller's form table, the one field of it the list
// uses: its text comes in (a text that is not blank makes the first Esc clear it and keep
// the list open) and the field goes back as the list leaves it, holding the last find
// text. A table without field 70 is left as it is, and the list starts with a blank one.
std::string ListRecords(std::int16_t channel, std::int16_t top, std::int16_t left, std::int16_t rows,
                        std::int16_t language, std::string_view heading,
                        std::span<const std::int32_t> widths, std::int16_t fieldCount,
                        std::int16_t keyLength, std::int16_t mode, editor::FieldTable& fields);

}  // namespace browse
