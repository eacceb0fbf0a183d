// The renderer's bytes are fed into a terminal emulator (libvterm) and what it shows is
// compared cell by cell with the screen they came from.
#include "platform/screen/renderer.h"

#include "codec/codec.h"
#include "platform/screen/screen.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string_view>
#include <vector>

namespace platform::detail {
namespace {

class Terminal {
 public:
  explicit Terminal(int rows = kRows, int columns = kCols) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.sb_pushline = [](int, const VTermScreenCell*, void* user) {
      ++static_cast<Terminal*>(user)->linesScrolledOff;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

  // The characters of a cell as UTF-8.
  std::string Text(int row, int column) const {
    VTermScreenCell cell = Cell(row, column);
    std::string out;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      codec::AppendUtf8(out, cell.chars[i]);
    }
    return out.empty() ? " " : out;
  }

  // Foreground and background as palette indexes (-1 for the terminal's default).
  static int Index(const VTermColor& colour) {
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
  }

  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  int linesScrolledOff = 0;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

// UTF-8 Thai and ASCII as TIS-620 bytes.
std::string Tis(std::string_view utf8) { return codec::ToTis620(utf8); }

void Put(Frame& frame, int row, int column, std::string_view bytes, std::uint8_t attribute) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    int cell = ((row - 1) * kCols + column - 1 + static_cast<int>(i)) * 2;
    frame.cells[cell] = static_cast<std::uint8_t>(bytes[i]);
    frame.cells[cell + 1] = attribute;
  }
}

Frame BlankFrame(std::uint8_t attribute = 0x07) {
  Frame frame;
  for (int i = 0; i < kRows * kCols; ++i) {
    frame.cells[i * 2] = ' ';
    frame.cells[i * 2 + 1] = attribute;
  }
  return frame;
}

// ANSI palette index of each DOS colour: the dark ones 0-7, the light ones 8-15.
constexpr std::array<int, 16> kAnsiIndex = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

void ExpectCell(const Terminal& term, int row, int column, const std::string& text,
                std::uint8_t attribute) {
  VTermScreenCell cell = term.Cell(row, column);
  EXPECT_EQ(term.Text(row, column), text) << "at " << row << "," << column;
  EXPECT_EQ(Terminal::Index(cell.fg), kAnsiIndex[attribute & 0x0F])
      << "foreground at " << row << "," << column << " attribute " << int{attribute};
  EXPECT_EQ(Terminal::Index(cell.bg), kAnsiIndex[(attribute >> 4) & 7])
      << "background at " << row << "," << column << " attribute " << int{attribute};
  EXPECT_EQ(cell.attrs.blink != 0, (attribute & 0x80) != 0)
      << "blink at " << row << "," << column << " attribute " << int{attribute};
}

// Every byte outside the Thai marks draws as its character in a cell of its own.
TEST(Renderer, EachByteInItsCellWithItsColours) {
  Frame frame = BlankFrame();
  for (int i = 0; i < 3 * kCols; ++i) {
    int row = 1 + i / kCols;
    frame.cells[i * 2] = static_cast<std::uint8_t>(i < 0xD1 ? i : 'a' + i % 26);
    frame.cells[i * 2 + 1] = static_cast<std::uint8_t>(row == 3 ? (i * 37) & 0xFF : i & 0x7F);
  }
  Terminal term;
  term.Feed(RenderFrame(nullptr, frame));
  for (int i = 0; i < kRows * kCols; ++i) {
    char32_t c = ScreenCharacter(frame.cells[i * 2]);
    std::string text;
    codec::AppendUtf8(text, c);
    ExpectCell(term, 1 + i / kCols, 1 + i % kCols, text, frame.cells[i * 2 + 1]);
  }
  EXPECT_EQ(term.linesScrolledOff, 0);
}

struct ThaiRow {
  const char* text;                // UTF-8, as typed
  std::vector<std::string> cells;  // what the terminal cells show, from column 1
};

// A vowel or tone mark goes into the cell of the letter before it; the rest of the row
// moves left and blanks fill the row.
TEST(Renderer, ThaiMarksShareTheLettersCell) {
  const std::vector<ThaiRow> rows = {
      {"ภาษาไทย", {"ภ", "า", "ษ", "า", "ไ", "ท", "ย", " "}},
      {"ที่นี่ มีน้ำใจ", {"ที่", "นี่", " ", "มี", "น้", "ำ", "ใ", "จ", " ", " "}},
      {"ปั๊ม กู้", {"ปั๊", "ม", " ", "กู้", " ", " "}},
      {"ิก", {" ิ", "ก", " "}},
      {"a่b", {"a่", "b", " "}},
  };
  Frame frame = BlankFrame(0x1E);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Put(frame, static_cast<int>(i) + 1, 1, Tis(rows[i].text), 0x1E);
  }
  Terminal term;
  term.Feed(RenderFrame(nullptr, frame));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t c = 0; c < rows[i].cells.size(); ++c) {
      ExpectCell(term, static_cast<int>(i) + 1, static_cast<int>(c) + 1, rows[i].cells[c], 0x1E);
    }
    ExpectCell(term, static_cast<int>(i) + 1, kCols, " ", 0x1E);
  }
}

TEST(Renderer, RowWithMarksIsPaddedToTheFullWidth) {
  Frame frame = BlankFrame();
  std::string row = Tis("กิ") + std::string(kCols - 3, 'x') + "Z";
  Put(frame, 4, 1, row, 0x4F);
  Terminal term;
  term.Feed(RenderFrame(nullptr, frame));
  ExpectCell(term, 4, 1, "กิ", 0x4F);
  ExpectCell(term, 4, kCols - 1, "Z", 0x4F);
  ExpectCell(term, 4, kCols, " ", 0x4F);
}

// The cells the marks took come back as blanks at the next gap, in the gap's colours, so
// that what follows a gap stands at its own column: a title bar's texts, a field's end, the
// label after it, the frame's edge.
TEST(Renderer, TheMarksCellsComeBackAtTheNextGap) {
  Frame frame = BlankFrame();
  Put(frame, 2, 1, std::string(kCols, ' '), 0x70);
  Put(frame, 2, 26, Tis("โปรแกรมบัญชีเงินเดือน"), 0x70);  // two marks
  Put(frame, 2, 63, Tis("โทร 02-123-4567"), 0x70);
  Put(frame, 9, 3, "\x88", 0x07);
  Put(frame, 9, 22, Tis("น้ำใจ ปั๊มทอง") + std::string(17, ' '), 0x70);  // a field of 30
  Put(frame, 9, 55, Tis("ชื่อ - นามสกุล"), 0x07);
  Put(frame, 9, 77, "\x88", 0x07);
  Terminal term;
  term.Feed(RenderFrame(nullptr, frame));
  ExpectCell(term, 2, 26, "โ", 0x70);
  ExpectCell(term, 2, 61, " ", 0x70);
  ExpectCell(term, 2, 62, " ", 0x70);
  ExpectCell(term, 2, 63, "โ", 0x70);
  ExpectCell(term, 9, 22, "น้", 0x70);
  ExpectCell(term, 9, 49, " ", 0x70);
  ExpectCell(term, 9, 51, " ", 0x70);  // the field keeps its width
  ExpectCell(term, 9, 52, " ", 0x07);
  ExpectCell(term, 9, 55, "ชื่", 0x07);
  ExpectCell(term, 9, 77, "│", 0x07);  // the label's three marks come back before the edge
  ExpectCell(term, 9, 78, " ", 0x07);
}

// A row whose alignment changed (a mark typed into a field) is drawn again as a whole;
// other rows are not touched.
TEST(Renderer, ARowThatMovesIsDrawnWhole) {
  Frame before = BlankFrame();
  Put(before, 4, 1, Tis("กน") + "   z", 0x07);
  Put(before, 5, 1, "Q", 0x07);
  Frame after = before;
  Put(after, 4, 1, Tis("กิน") + "  z", 0x07);
  const std::string out = RenderFrame(&before, after);
  EXPECT_NE(out.find('z'), std::string::npos);  // z stays in its cell, and is drawn again
  EXPECT_EQ(out.find('Q'), std::string::npos);
  Terminal term;
  term.Feed(RenderFrame(nullptr, before));
  term.Feed(out);
  ExpectCell(term, 4, 1, "กิ", 0x07);
  ExpectCell(term, 4, 2, "น", 0x07);
  ExpectCell(term, 4, 5, " ", 0x07);
  ExpectCell(term, 4, 6, "z", 0x07);
}

TEST(Renderer, ColourChangesMidRowAndBlink) {
  Frame frame = BlankFrame();
  Put(frame, 10, 1, "red", 0x0C);
  Put(frame, 10, 4, "blue", 0x19);
  Put(frame, 10, 8, Tis("ที่"), 0x8E);
  Put(frame, 10, 11, "plain", 0x70);
  Terminal term;
  term.Feed(RenderFrame(nullptr, frame));
  ExpectCell(term, 10, 3, "d", 0x0C);
  ExpectCell(term, 10, 4, "b", 0x19);
  ExpectCell(term, 10, 8, "ที่", 0x8E);
  ExpectCell(term, 10, 9, "p", 0x70);
}

TEST(Renderer, TheBottomRightCellDoesNotScroll) {
  Frame frame = BlankFrame();
  for (int i = 0; i < kRows * kCols; ++i) frame.cells[i * 2] = static_cast<std::uint8_t>('A' + i % 26);
  frame.cells[kTextMemorySize - 2] = 0x9D;  // full block
  frame.cursorRow = 1;
  Terminal term;
  term.Feed(RenderFrame(nullptr, frame));
  ExpectCell(term, 1, 1, "A", 0x07);
  ExpectCell(term, kRows, kCols, "█", 0x07);
  Frame next = frame;
  next.cells[kTextMemorySize - 2] = 'z';
  next.cells[kTextMemorySize - 1] = 0x2F;
  term.Feed(RenderFrame(&frame, next));
  ExpectCell(term, 1, 1, "A", 0x07);
  ExpectCell(term, kRows, kCols, "z", 0x2F);
  EXPECT_EQ(term.linesScrolledOff, 0);
}

TEST(Renderer, UnchangedScreenSendsNothing) {
  Frame frame = BlankFrame();
  Put(frame, 3, 5, Tis("ภาษาไทย ที่นี่"), 0x9F);
  frame.cursorRow = 3;
  frame.cursorColumn = 9;
  EXPECT_EQ(RenderFrame(&frame, frame), "");
  Frame moved = frame;
  moved.cursorColumn = 10;
  EXPECT_EQ(RenderFrame(&frame, moved), "\x1b[3;10H");
}

// The cursor stands where the driver draws its byte: marks before it take no cell until
// the row's next gap gives them back, and a cursor on a mark stands on the mark's letter.
TEST(Renderer, CursorIsShownAtItsCell) {
  struct Case {
    int row;
    int column;    // in the text memory
    int expected;  // terminal cell, from 0
  };
  const std::vector<Case> cases = {
      {7, 1, 0}, {7, 2, 0}, {7, 3, 0}, {7, 4, 1}, {7, 6, 1}, {7, 7, 2}, {7, 9, 4}, {7, 80, 75},
      // a field holding Thai text, in reverse, and the label after it
      {9, 22, 21}, {9, 23, 21}, {9, 24, 22}, {9, 27, 25}, {9, 29, 26}, {9, 30, 26},
      {9, 35, 31}, {9, 36, 32}, {9, 51, 47}, {9, 52, 51}, {9, 55, 54}, {9, 56, 54}};
  Frame frame = BlankFrame();
  Put(frame, 7, 1, Tis("กิ่นี่นา"), 0x07);  // three marks in the first six bytes
  Put(frame, 9, 22, Tis("น้ำใจ ปั๊มทอง") + std::string(17, ' '), 0x70);
  Put(frame, 9, 55, Tis("ชื่อ - นามสกุล"), 0x07);
  for (const Case& c : cases) {
    frame.cursorRow = c.row;
    frame.cursorColumn = c.column;
    Terminal term;
    term.Feed(RenderFrame(nullptr, frame));
    EXPECT_EQ(term.Cursor().row, c.row - 1) << "cursor column " << c.column;
    EXPECT_EQ(term.Cursor().col, c.expected) << "cursor row " << c.row << " column " << c.column;
  }
}

// Drawing only the changes leaves the terminal as a full redraw would, frame after frame.
TEST(Renderer, ChangesOnlyMatchAFullRedraw) {
  const std::string palette = Tis("กขคภาษไทยนมใจ ิีึืุู่้๊๋็์ำ") + "ab -|" + "\x87\x88\x9d";
  std::mt19937 random(20240601);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Frame shown = BlankFrame();
  Terminal incremental;
  incremental.Feed(RenderFrame(nullptr, shown));
  for (int step = 0; step < 60; ++step) {
    Frame next = shown;
    int changes = 1 + pick(step % 10 == 0 ? 1500 : 40);
    for (int i = 0; i < changes; ++i) {
      int cell = pick(kRows * kCols) * 2;
      next.cells[cell] = static_cast<std::uint8_t>(palette[pick(static_cast<int>(palette.size()))]);
      next.cells[cell + 1] = static_cast<std::uint8_t>(pick(4) == 0 ? pick(256) : 0x07);
    }
    next.cursorRow = 1 + pick(kRows);
    next.cursorColumn = 1 + pick(kCols);
    incremental.Feed(RenderFrame(&shown, next));
    Terminal fresh;
    fresh.Feed(RenderFrame(nullptr, next));
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        VTermScreenCell a = incremental.Cell(r, c);
        VTermScreenCell b = fresh.Cell(r, c);
        ASSERT_EQ(incremental.Text(r, c), fresh.Text(r, c)) << "step " << step << " at " << r << "," << c;
        ASSERT_EQ(Terminal::Index(a.fg), Terminal::Index(b.fg)) << "step " << step << " at " << r << "," << c;
        ASSERT_EQ(Terminal::Index(a.bg), Terminal::Index(b.bg)) << "step " << step << " at " << r << "," << c;
        ASSERT_EQ(a.attrs.blink, b.attrs.blink) << "step " << step << " at " << r << "," << c;
      }
    }
    EXPECT_EQ(incremental.Cursor().row, fresh.Cursor().row) << "step " << step;
    EXPECT_EQ(incremental.Cursor().col, fresh.Cursor().col) << "step " << step;
    shown = next;
  }
  EXPECT_EQ(incremental.linesScrolledOff, 0);
}

// A larger terminal shows the screen at its top left and nothing beyond it, frame after
// frame.
TEST(Renderer, TheScreenStandsAtTheTopLeftOfALargerTerminal) {
  Frame frame = BlankFrame(0x1E);
  for (int i = 0; i < kRows * kCols; ++i) {
    frame.cells[i * 2] = static_cast<std::uint8_t>('A' + i % 26);
  }
  Frame next = frame;
  Put(next, kRows, kCols - 3, Tis("ที่") + "z", 0x4F);
  Terminal term(40, 120);
  term.Feed(RenderFrame(nullptr, frame));
  term.Feed(RenderFrame(&frame, next));
  ExpectCell(term, 1, 1, "A", 0x1E);
  ExpectCell(term, kRows, kCols - 3, "ที่", 0x4F);
  ExpectCell(term, kRows, kCols - 2, "z", 0x4F);
  for (int r = 1; r <= 40; ++r) {
    for (int c = r <= kRows ? kCols + 1 : 1; c <= 120; ++c) {
      VTermScreenCell cell = term.Cell(r, c);
      ASSERT_EQ(term.Text(r, c), " ") << "at " << r << "," << c;
      ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << "at " << r << "," << c;
    }
  }
  EXPECT_EQ(term.linesScrolledOff, 0);
}

// A terminal of 8 colours shows a light foreground as bold in its dark colour.
TEST(Renderer, LightForegroundsAreBoldWhereATerminalHasEightColours) {
  Frame frame = BlankFrame();
  Put(frame, 1, 1, "light", 0x1E);
  Put(frame, 1, 6, "dark", 0x16);
  for (int colours : {16, 8}) {
    TerminalProfile terminal;
    terminal.colours = colours;
    Terminal term;
    term.Feed(RenderFrame(nullptr, frame, terminal));
    VTermScreenCell light = term.Cell(1, 1);
    VTermScreenCell dark = term.Cell(1, 6);
    EXPECT_EQ(Terminal::Index(light.fg), colours == 16 ? 11 : 3) << colours << " colours";
    EXPECT_EQ(light.attrs.bold != 0, colours == 8) << colours << " colours";
    EXPECT_EQ(Terminal::Index(light.bg), 4) << colours << " colours";
    EXPECT_EQ(Terminal::Index(dark.fg), 3) << colours << " colours";
    EXPECT_EQ(dark.attrs.bold, 0u) << colours << " colours";
  }
}

// The notice of a window too small for the screen says, in Thai and English, what size is
// needed and what size it has, within the window.
TEST(Renderer, TheSizeNoticeSaysTheSizeNeededAndTheSizeThereIs) {
  const std::vector<TerminalSize> sizes = {{24, 80}, {25, 79}, {12, 40}, {30, 60}};
  for (TerminalSize size : sizes) {
    // A terminal larger than the notice is told, to see that nothing goes beyond it.
    Terminal term(size.rows + 5, size.columns + 40);
    term.Feed(RenderSizeNotice(size));
    std::string text;
    for (int r = 1; r <= size.rows + 5; ++r) {
      std::string row;
      for (int c = 1; c <= size.columns + 40; ++c) {
        const bool outside = r > size.rows || c > size.columns;
        if (outside) {
          ASSERT_EQ(term.Text(r, c), " ")
              << size.rows << "x" << size.columns << " at " << r << "," << c;
        } else {
          row += term.Text(r, c);
        }
      }
      row.erase(row.find_last_not_of(' ') + 1);
      if (!row.empty()) text += row + " ";
    }
    const std::string now = std::to_string(size.columns) + " x " + std::to_string(size.rows);
    const std::vector<std::string> parts = {"หน้าจอเล็กเกินไป", "ขณะนี้มี " + now, "too small",
                                            "it needs 80 x 25", "it has " + now, "goes on"};
    for (const std::string& part : parts) {
      EXPECT_NE(text.find(part), std::string::npos)
          << size.rows << "x" << size.columns << ": " << text;
    }
  }
}

// A window of a few rows shows the notice's first lines and nothing scrolls.
TEST(Renderer, TheSizeNoticeInATinyWindowDoesNotScroll) {
  Terminal term(3, 20);
  term.Feed(RenderSizeNotice({3, 20}));
  EXPECT_EQ(term.linesScrolledOff, 0);
  EXPECT_EQ(term.Text(1, 1), "ห");
  EXPECT_NE(term.Text(3, 1), " ");
}

}  // namespace
}  // namespace platform::detail
