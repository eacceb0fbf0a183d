#include "platform/printer/printed_page.h"

#include <gtest/gtest.h>

#include "codec/codec.h"

namespace platform::detail {
namespace {

std::string T(std::u8string_view text) { return codec::Tis(text); }

// Each line's cells joined with '|', lines with '/', pages with '#'.
std::string Show(const std::vector<PrintedPage>& pages) {
  std::string shown;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) shown += "#";
    for (std::size_t l = 0; l < pages[p].lines.size(); ++l) {
      if (l > 0) shown += "/";
      for (std::size_t c = 0; c < pages[p].lines[l].size(); ++c) {
        if (c > 0) shown += "|";
        shown += codec::ToUtf8(pages[p].lines[l][c]);
      }
    }
  }
  return shown;
}

TEST(PrintedPage, MarksStandInTheirLettersCellAndControlsMoveTheHead) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"ab\r\ncd", "a|b/c|d"},
      {T(u8"ที่ดิน"), "ที่|ดิ|น"},                         // vowel and tone mark on one letter
      {T(u8"ค่ำ"), "ค่|ำ"},                                 // sara am takes a cell of its own
      {T(u8"่ก"), " ่|ก"},                                  // a mark at the line start stands on a blank
      {T(u8"กิ่้"), "กิ่| ้"},                              // a third mark stands on a blank
      {"abc\rX", "X|b|c"},                                  // a return goes back to the first cell
      {"a\n\nb", "a//b"},                                   // an empty line keeps its place
      {"a\tb\x1b" "c", "a|b|c"},                            // other controls take no cell
      {"one\r\n\x0c\r\ntwo\r\n\x0c\r\n", "o|n|e#/t|w|o"},  // the last, empty page is no page
      {T(u8"มี.ค.  12\r\nม.ค.   12"), "มี|.|ค|.| | | |1|2/ม|.|ค|.| | | |1|2"},  // the mark's cell comes back
      {T(u8"ที่ดิน  x"), "ที่|ดิ|น| | | | | |x"},            // before the next column
      {"", ""},
      {"\x0c", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(LayOutPages(c.bytes)), c.shown) << codec::ToUtf8(c.bytes);
  }
}

// The page as UTF-8 text keeps the same columns, and every control byte as it was sent.
TEST(PrintedPage, TheUtf8PageKeepsTheColumnsAndTheControls) {
  struct Case {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {T(u8"มี.ค.  12\r\nม.ค.   12\r\n\x0c\r\n"), "มี.ค.   12\r\nม.ค.   12\r\n\x0c\r\n"},
      {T(u8"ที่ดิน น้ำใจ"), "ที่ดิน น้ำใจ"},     // a word space, and no blanks at the line's end
      {T(u8"่ก  x"), " ่ก  x"},                   // a mark at the line start stands on a blank
      {T(u8"ดิ\tx  y"), "ดิ\tx  y"},             // each run between controls on its own
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Page(c.bytes), c.utf8) << codec::ToUtf8(c.bytes);
  }
}

TEST(PrintedPage, TheGridIsTheWidestLineAndTheTallestPage) {
  const auto pages = LayOutPages(T(u8"ค่าจ้าง\r\n12345\r\n\x0c" "a\r\nb\r\nc\r\nd\r\n"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(GridColumns(pages), 5);
  EXPECT_EQ(GridRows(pages), 4);
  EXPECT_EQ(GridColumns(LayOutPages("")), 1);
  EXPECT_EQ(GridRows(LayOutPages("")), 1);
}

}  // namespace
}  // namespace platform::detail
