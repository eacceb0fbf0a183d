// The screen as the Thai display driver shows it, in its columns: a vowel or tone mark that
// combines with the letter before it is drawn in that letter's cell, and the cells the marks
// took are given back as blanks where the row has a gap (platform/thai_columns.h), so that
// whatever follows stands at its own column. Cells are placed by explicit cursor moves
// wherever a terminal might disagree about a character's width.
#include "platform/screen/renderer.h"

#include "codec/codec.h"
#include "platform/screen/screen.h"
#include "platform/thai/thai_columns.h"
#include "platform/thai/thai_marks.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::detail {
namespace {

// DOS colour number (0-7) to the ANSI colour of the same look: DOS counts blue as 1 and
// red as 4, ANSI the other way round.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// What one terminal cell shows.
struct Glyph {
  std::array<char32_t, 1 + kMaxMarks> chars{};  // the character, then marks; 0 = none
  std::uint8_t attribute = 0;
  bool operator==(const Glyph&) const = default;
};

struct Layout {
  std::array<std::array<Glyph, kCols>, kRows> rows;
  std::array<std::vector<int>, kRows> columns;  // each row's cell of each byte
  int cursorRow = 1;
  int cursorColumn = 1;  // in terminal cells
};

int MarkCount(const Glyph& glyph) {
  int count = 0;
  while (count < kMaxMarks && glyph.chars[1 + count] != 0) ++count;
  return count;
}

Layout Lay(const Frame& frame) {
  Layout layout;
  layout.cursorRow = std::clamp(frame.cursorRow, 1, kRows);
  const int cursorColumn = std::clamp(frame.cursorColumn, 1, kCols);
  for (int r = 0; r < kRows; ++r) {
    const std::uint8_t* row = &frame.cells[r * kCols * 2];
    std::string bytes(kCols, ' ');
    std::array<std::uint8_t, kCols> attributes{};
    for (int c = 0; c < kCols; ++c) {
      bytes[c] = static_cast<char>(row[c * 2]);
      attributes[c] = row[c * 2 + 1];
    }
    auto& glyphs = layout.rows[r];
    auto& columns = layout.columns[r];
    columns = DrawnColumns(bytes, attributes);
    int last = -1;  // the cell drawn last
    for (int c = 0; c < kCols; ++c) {
      const std::uint8_t byte = row[c * 2];
      const int at = columns[c];
      // A cursor on a mark stands on the mark's letter, where the mark is drawn.
      if (r + 1 == layout.cursorRow && c + 1 == cursorColumn) layout.cursorColumn = at + 1;
      if (at == last) {  // a mark on the cell drawn last, which has room for it
        Glyph& letter = glyphs[at];
        assert(MarkCount(letter) < kMaxMarks);
        letter.chars[1 + MarkCount(letter)] = ScreenCharacter(byte);
        continue;
      }
      // The cells given back are blanks of the gap they close.
      for (int given = last + 1; given < at; ++given) glyphs[given] = {{U' '}, glyphs[last].attribute};
      Glyph& glyph = glyphs[at];
      glyph.attribute = row[c * 2 + 1];
      if (Combines(byte)) {
        glyph.chars = {U' ', ScreenCharacter(byte)};
      } else {
        glyph.chars = {ScreenCharacter(byte)};
      }
      last = at;
    }
    for (int c = last + 1; c < kCols; ++c) glyphs[c] = {{U' '}, row[(kCols - 1) * 2 + 1]};
  }
  return layout;
}

void AppendMove(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void AppendAttribute(std::string& out, std::uint8_t attribute, int colours) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  const bool light = foreground >= 8;
  out += "\x1b[0;";
  if (light && colours < 16) out += "1;";
  out += std::to_string((light && colours >= 16 ? 90 : 30) + kAnsiColour[foreground & 7]);
  out += ";";
  out += std::to_string(40 + kAnsiColour[background]);
  if (attribute & 0x80) out += ";5";
  out += "m";
}

// The notice of a window too small for the screen; {needed} and {now} stand for the sizes.
constexpr std::array<std::u8string_view, 4> kSizeNotice = {
    u8"หน้าจอเล็กเกินไป ต้องการอย่างน้อย {needed} (คอลัมน์ x บรรทัด) ขณะนี้มี {now}",
    u8"The terminal is too small: it needs {needed} (columns x rows), it has {now}.",
    u8"ขยายหน้าต่างให้ใหญ่ขึ้น แล้วโปรแกรมจะทำงานต่อ",
    u8"Make the window larger and the program goes on."};

// A size is never broken across lines: its blanks are the screen's other blank, 0xA0.
std::string SizeText(int columns, int rows) {
  return std::to_string(columns) + "\xA0x\xA0" + std::to_string(rows);
}

void Fill(std::string& text, std::string_view name, const std::string& value) {
  if (auto at = text.find(name); at != std::string::npos) text.replace(at, name.size(), value);
}

// The cells a TIS-620 text takes: its marks stand on the letters before them.
int Cells(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return !Combines(static_cast<std::uint8_t>(c));
  }));
}

// The text broken at blanks into lines of at most `width` cells; a word wider than that is
// cut at the edge.
std::vector<std::string> Wrapped(std::string_view text, int width) {
  std::vector<std::string> lines(1);
  int used = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (used > 0 && used + 1 + Cells(word) > width) {
      lines.emplace_back();
      used = 0;
    }
    if (used > 0) {
      lines.back() += ' ';
      ++used;
    }
    for (char c : word) {
      const bool mark = Combines(static_cast<std::uint8_t>(c));
      if (!mark && used == width) break;
      lines.back() += c;
      if (!mark) ++used;
    }
  }
  return lines;
}

}  // namespace

std::string RenderFrame(const Frame* shown, const Frame& next, const TerminalProfile& terminal) {
  Layout after = Lay(next);
  std::optional<Layout> before;
  if (shown != nullptr) before = Lay(*shown);
  std::string out;
  if (!before) out += "\x1b[0m\x1b[2J";
  bool drawn = false;
  std::optional<std::uint8_t> attribute;  // as the terminal has it; unknown at first
  int atRow = 0;                          // where the terminal's cursor is; 0 = unknown
  int atColumn = 0;
  for (int r = 0; r < kRows; ++r) {
    // A row whose marks or gaps moved is drawn again as a whole.
    const bool realigned = before && before->columns[r] != after.columns[r];
    for (int c = 0; c < kCols; ++c) {
      const Glyph& glyph = after.rows[r][c];
      if (before && !realigned && before->rows[r][c] == glyph) continue;
      if (!drawn) out += "\x1b[?25l";
      drawn = true;
      if (atRow != r + 1 || atColumn != c + 1) AppendMove(out, r + 1, c + 1);
      if (attribute != glyph.attribute) AppendAttribute(out, glyph.attribute, terminal.colours);
      attribute = glyph.attribute;
      for (char32_t ch : glyph.chars) {
        if (ch != 0) codec::AppendUtf8(out, ch);
      }
      // Only ASCII is one cell wide on every terminal; after anything else, and after the
      // last column, the next cell is placed explicitly.
      bool narrow = glyph.chars[0] < 0x80 && glyph.chars[1] == 0 && c + 1 < kCols;
      atRow = narrow ? r + 1 : 0;
      atColumn = c + 2;
    }
  }
  bool cursorMoved = !before || before->cursorRow != after.cursorRow ||
                     before->cursorColumn != after.cursorColumn;
  if (drawn || cursorMoved) AppendMove(out, after.cursorRow, after.cursorColumn);
  if (drawn) out += "\x1b[?25h";
  return out;
}

std::string RenderSizeNotice(TerminalSize size) {
  std::vector<std::string> lines;
  for (std::u8string_view text : kSizeNotice) {
    std::string line = codec::Tis(text);
    Fill(line, "{needed}", SizeText(kCols, kRows));
    Fill(line, "{now}", SizeText(size.columns, size.rows));
    for (std::string& part : Wrapped(line, std::max(size.columns, 1))) {
      lines.push_back(std::move(part));
    }
  }
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
  const int shown = std::min(static_cast<int>(lines.size()), std::max(size.rows, 1));
  for (int r = 0; r < shown; ++r) {
    AppendMove(out, r + 1, 1);
    for (char c : lines[r]) codec::AppendUtf8(out, ScreenCharacter(static_cast<std::uint8_t>(c)));
  }
  return out;
}

}  // namespace platform::detail
