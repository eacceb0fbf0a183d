// The printer's byte stream as a line printer puts it on paper: pages of lines of cells.
// A letter and the Thai marks stacked on it share one cell, and the cells the marks took
// come back as blanks at the line's next gap, as on the screen (platform/thai_columns.h),
// so that what lines up in the bytes lines up on the page. A carriage return goes back to
// the line's first byte, a line feed to the next line, a form feed to a new page. Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// One cell: the TIS-620 bytes of a character and the marks stacked on it.
using PrintedLine = std::vector<std::string>;

struct PrintedPage {
  std::vector<PrintedLine> lines;
};

// The pages of a stream. A last page with nothing printed on it (the line end after the
// closing form feed) is not a page; a stream that prints nothing at all is one blank page.
// Other control bytes take no cell.
std::vector<PrintedPage> LayOutPages(std::string_view bytes);

// The widest line in cells and the tallest page in lines, at least 1 each.
int GridColumns(const std::vector<PrintedPage>& pages);
int GridRows(const std::vector<PrintedPage>& pages);

// Whether a cell prints anything.
bool IsBlank(std::string_view cell);

// The stream as UTF-8 text laid out in the same columns: each run of text between control
// bytes by the line's rule, the control bytes (line ends, form feeds) kept as they are.
std::string Utf8Page(std::string_view bytes);

}  // namespace platform::detail
