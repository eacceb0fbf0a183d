// The screen as the Thai display driver shows it: a vowel or tone mark that combines with
// the letter before it is drawn in that letter's cell, so the rest of the row moves one
// cell to the left and the row is filled up to 80 cells with blanks. Cells are placed by
// explicit cursor moves wherever a terminal might disagree about a character's width.
#include "platform/renderer.h"

#include "platform/charmap.h"
#include "platform/thai_marks.h"

#include <algorithm>
#include <optional>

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
  int cursorColumn = std::clamp(frame.cursorColumn, 1, kCols);
  for (int r = 0; r < kRows; ++r) {
    const std::uint8_t* row = &frame.cells[r * kCols * 2];
    auto& glyphs = layout.rows[r];
    int used = 0;
    for (int c = 0; c < kCols; ++c) {
      const bool atCursor = r + 1 == layout.cursorRow && c + 1 == cursorColumn;
      std::uint8_t byte = row[c * 2];
      std::uint8_t attribute = row[c * 2 + 1];
      if (Combines(byte) && used > 0 && MarkCount(glyphs[used - 1]) < kMaxMarks) {
        // A cursor on a mark stands on the mark's letter, where the mark is drawn.
        if (atCursor) layout.cursorColumn = used;
        Glyph& letter = glyphs[used - 1];
        letter.chars[1 + MarkCount(letter)] = ScreenCharacter(byte);
        continue;
      }
      if (atCursor) layout.cursorColumn = used + 1;
      Glyph& glyph = glyphs[used++];
      glyph.attribute = attribute;
      if (Combines(byte)) {
        glyph.chars = {U' ', ScreenCharacter(byte)};
      } else {
        glyph.chars = {ScreenCharacter(byte)};
      }
    }
    for (int c = used; c < kCols; ++c) {
      glyphs[c].chars = {U' '};
      glyphs[c].attribute = row[(kCols - 1) * 2 + 1];
    }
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
    for (int c = 0; c < kCols; ++c) {
      const Glyph& glyph = after.rows[r][c];
      if (before && before->rows[r][c] == glyph) continue;
      if (!drawn) out += "\x1b[?25l";
      drawn = true;
      if (atRow != r + 1 || atColumn != c + 1) AppendMove(out, r + 1, c + 1);
      if (attribute != glyph.attribute) AppendAttribute(out, glyph.attribute, terminal.colours);
      attribute = glyph.attribute;
      for (char32_t ch : glyph.chars) {
        if (ch != 0) AppendUtf8(out, ch);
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

}  // namespace platform::detail
