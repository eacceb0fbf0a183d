// The 25x80 text screen: page 0 of the colour and monochrome adapters' text memory, the
// cursor and the colour pair of text output, and the BIOS scroll services.
#include <array>
#include <cstdio>
#include <cstring>

#include "codec/codec.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"
#include "platform/screen/screen.h"
#include "platform/screen/start.h"

namespace platform {
namespace {

// Both adapters' memories exist side by side, while the cursor and the colour pair are shared, so
// a change of video mode switches the memory in use and leaves the cursor where it was.
struct Screen {
  std::array<std::uint8_t, kTextMemorySize> colour{};
  std::array<std::uint8_t, kTextMemorySize> mono{};
  int videoMode = 3;
  int row = 1;
  int column = 1;  // kCols + 1 after the last column was written: the wrap is pending
  int foreground = 7;
  int background = 0;
};

Screen& ScreenState() {
  static Screen screen;
  return screen;
}

// Looked up afresh at each call, so a new video mode takes effect with the next operation; a
// pointer kept across SetVideoMode would still point at the old adapter.
std::uint8_t* Visible() { return TextMemory(BiosVideoMode() == 7); }

// Takes 1-based positions and checks no range. Cell (2, 1) is at 160 and cell (25, 80) at 3998,
// its attribute at 3999, the last byte of the memory.
std::size_t CellOffset(int row, int column) {
  return static_cast<std::size_t>(((row - 1) * kCols + (column - 1)) * 2);
}

// Rows and columns are 0-based and inclusive, and the caller must have checked them. The helpers
// add 1 because CellOffset counts from 1.
void ScrollRect(int service, int lines, int top, int left, int bottom, int right,
                std::uint8_t attribute) {
  std::uint8_t* mem = Visible();
  const int height = bottom - top + 1;
  // The upper limit matters too: 5 lines in a 3-row rectangle would otherwise blank two rows above
  // or below it.
  if (lines <= 0 || lines >= height) lines = height;  // 0 blanks the whole rectangle
  auto copyRow = [&](int to, int from) {
    std::memmove(mem + CellOffset(to + 1, left + 1), mem + CellOffset(from + 1, left + 1),
                 static_cast<std::size_t>((right - left + 1) * 2));
  };
  auto blankRow = [&](int r) {
    for (int c = left; c <= right; ++c) {
      mem[CellOffset(r + 1, c + 1)] = ' ';
      mem[CellOffset(r + 1, c + 1) + 1] = attribute;
    }
  };
  if (service == 6) {
    // Goes from the top down so that a row is read before it is overwritten. For the full screen
    // and 1 line, rows 0-23 take rows 1-24 and row 24 is blanked.
    for (int r = top; r <= bottom - lines; ++r) copyRow(r, r + lines);
    for (int r = bottom - lines + 1; r <= bottom; ++r) blankRow(r);
  } else {
    // Scrolling down needs the opposite order, from the bottom up, for the same reason.
    for (int r = bottom; r >= top + lines; --r) copyRow(r, r - lines);
    for (int r = top; r < top + lines; ++r) blankRow(r);
  }
}

void NewLine() {
  Screen& s = ScreenState();
  s.column = 1;
  if (s.row < kRows) {
    ++s.row;
  } else {
    // The cursor stays on the bottom row, which the scroll has just blanked in the current colour.
    ScrollRect(6, 1, 0, 0, kRows - 1, kCols - 1, CurrentAttribute());
  }
}

// The dump gives every byte of the Thai block its code point, the few that TIS-620
// leaves unassigned included, so that a reader can map the text back byte for byte.
constexpr std::array<char32_t, 4> kUnassignedThai = {U'\u0E3B', U'\u0E3C', U'\u0E3D', U'\u0E3E'};  // 0xDB-0xDE

// Byte 0xDD, for example, gives index 2 and so U+0E3D; bytes outside the four go through the
// ordinary screen table.
char32_t DumpCharacter(std::uint8_t byte) {
  if (byte >= 0xDB && byte <= 0xDE) return kUnassignedThai[byte - 0xDB];
  return ScreenCharacter(byte);
}

}  // namespace

std::string DumpText(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) codec::AppendUtf8(out, DumpCharacter(static_cast<std::uint8_t>(c)));
  return out;
}

// The pointer stays valid while the program runs, because ResetScreen overwrites the arrays in
// place.
std::uint8_t* TextMemory(bool monochrome) {
  return monochrome ? ScreenState().mono.data() : ScreenState().colour.data();
}

int BiosVideoMode() { return ScreenState().videoMode; }
// Worked out from the mode instead of being stored, so the two values cannot disagree.
int BiosCrtcPort() { return ScreenState().videoMode == 7 ? 0x3B4 : 0x3D4; }
void SetVideoMode(int mode) { ScreenState().videoMode = mode; }

void Color(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  ScreenState().foreground = foreground;
  ScreenState().background = background;
}

// Foreground 20 on background 9 gives 94h: blink 80h, background 9 modulo 8 shifted to 10h, and
// foreground 4.
std::uint8_t CurrentAttribute() {
  const Screen& s = ScreenState();
  const int blink = s.foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((s.background % 8) << 4) | (s.foreground % 16));
}

void Locate(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kCols) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  ScreenState().row = row;
  ScreenState().column = column;
}

int CursorRow() { return ScreenState().row; }
// A pending wrap, held as column 81, is reported as column 80.
int CursorColumn() { return ScreenState().column > kCols ? kCols : ScreenState().column; }

// The wrap waits for the next byte: 80 bytes from column 1 of row 25 fill the row without
// scrolling, and the 81st scrolls.
void Print(std::string_view text, bool lineEnd) {
  Screen& s = ScreenState();
  std::uint8_t* mem = Visible();
  const std::uint8_t attribute = CurrentAttribute();
  for (const char c : text) {
    if (s.column > kCols) NewLine();
    const std::size_t at = CellOffset(s.row, s.column);
    mem[at] = static_cast<std::uint8_t>(c);
    mem[at + 1] = attribute;
    ++s.column;
  }
  // After a full row this uses up the pending wrap, so the cursor moves down one row and not two.
  if (lineEnd) NewLine();
  detail::ShowScreen(false);
}

void ClearScreen() {
  ScrollRect(6, 0, 0, 0, kRows - 1, kCols - 1, CurrentAttribute());
  ScreenState().row = 1;
  ScreenState().column = 1;
  detail::ShowScreen(false);
}

void VideoScroll(int service, int lines, int top, int left, int bottom, int right,
                 std::uint8_t attribute) {
  // ScrollRect writes without checking bounds, so a bad rectangle has to stop here. A line count
  // above the height is accepted and blanks the rectangle.
  const bool valid = (service == 6 || service == 7) && lines >= 0 && top >= 0 && left >= 0 &&
                     top <= bottom && left <= right && bottom < kRows && right < kCols;
  if (!valid) {
    RaiseError(kIllegalFunctionCall);
    return;
  }
  ScrollRect(service, lines, top, left, bottom, right, attribute);
  detail::ShowScreen(false);
}

// Writes 25 lines of characters, an empty line, 25 lines of attributes at two hex digits a cell,
// and the cursor line, 52 in total, from the memory of the current video mode.
std::string ScreenDumpText() {
  const std::uint8_t* mem = Visible();
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) codec::AppendUtf8(out, DumpCharacter(mem[CellOffset(r, c)]));
    out += '\n';
  }
  out += '\n';
  char hex[3];
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      std::snprintf(hex, sizeof hex, "%02X", mem[CellOffset(r, c) + 1]);
      out += hex;
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(CursorRow()) + " " + std::to_string(CursorColumn()) + "\n";
  return out;
}

namespace detail {

void ResetScreen() {
  Screen& s = ScreenState();
  // Also brings back video mode 3 and fills both memories with zero bytes, so the loop below has
  // to write the blanks afterwards.
  s = Screen{};
  for (auto* mem : {s.colour.data(), s.mono.data()}) {
    for (int i = 0; i < kTextMemorySize; i += 2) {
      mem[i] = ' ';
      mem[i + 1] = 0x07;
    }
  }
}

// With no path set, or a file that cannot be opened, nothing is written and no error is raised.
void WriteScreenDumpFile() {
  const std::string& path = CurrentSettings().screenDump;
  if (path.empty()) return;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    const std::string text = ScreenDumpText();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace detail
}  // namespace platform
