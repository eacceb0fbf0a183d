// The printed pages as a PDF: A4 landscape, every page on one grid of character cells as
// large as lets the widest line and the tallest page fit, each cell drawn at its own column
// in the Thai monospace font Tlwg Typo. A letter and the marks stacked on it are one
// cluster of text and glyphs, so that the page copies as the text that was printed. The
// document carries its heading as its title, the subject and the program that printed it.
#pragma once

#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/printer/printed_page.h"

namespace platform::detail {

// What the document says about itself, in UTF-8; an empty text is left out. Its title is
// the page's own heading.
struct DocumentInfo {
  std::string subject;
  std::string creator;  // the program that printed it
  DateTime created;
};

// 0 and the document in `pdf`, or a DOS error number: a device fault when the font is
// missing or the document cannot be made.
int RenderPdf(const std::vector<PrintedPage>& pages, const DocumentInfo& info, std::string& pdf);

// The first line of the pages that prints anything, its words each separated by one blank,
// in UTF-8; empty when nothing prints.
std::string Heading(const std::vector<PrintedPage>& pages);

}  // namespace platform::detail
