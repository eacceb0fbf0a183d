// The printed pages as a PDF: A4 landscape, every page on one grid of character cells as
// large as lets the widest line and the tallest page fit, each cell drawn at its own column
// in the Thai monospace font Tlwg Typo. A letter and the marks stacked on it are one
// cluster of text and glyphs, so that the page copies as the text that was printed.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/printed_page.h"

namespace platform::detail {

// 0 and the document in `pdf`, or a DOS error number: a device fault when the font is
// missing or the document cannot be made.
int RenderPdf(const std::vector<PrintedPage>& pages, const DateTime& created, std::string& pdf);

}  // namespace platform::detail
