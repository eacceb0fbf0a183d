// The Thai display kit's text windows: frames, blanked blocks, highlighted rows and the
// window stack that keeps what a window covers. Everything goes straight into the text
// memory chosen at KitInit, as the kit did.
#include <array>
#include <vector>

#include "platform/machine/rooms.h"
#include "platform/screen/internal.h"
#include "platform/screen/screen.h"

namespace platform {
namespace {

// The pieces of one frame style: horizontal, vertical, then the corners top left, top
// right, bottom left, bottom right.
using FramePieces = std::array<std::uint8_t, 6>;

constexpr std::array<FramePieces, 6> kFrameStyles = {{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},  // code page 437 single
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},  // double
    {0xCD, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},  // double horizontal, single vertical
    {0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C},  // the Thai font's single pieces
    {0x92, 0x93, 0x94, 0x95, 0x96, 0x97},  // the Thai font's double pieces
}};

constexpr std::uint8_t kPlain = 0x07;
constexpr std::uint8_t kTitle = 0x70;

// A kept rectangle (0-based) with its cells, row by row, and the cursor of its time.
struct KeptBlock {
  int top, left, bottom, right;
  std::vector<std::uint8_t> cells;
  int cursorRow, cursorColumn;
};

struct Windows {
  int style = 1;
  std::uint8_t frameAttribute = kPlain;
  std::vector<KeptBlock> stack;
};

Windows& WindowState() {
  static Windows windows;
  return windows;
}

std::uint8_t* Cell(int row, int column) {
  return detail::KitTextMemory() + (row * kCols + column) * 2;
}

bool OnScreen(int row, int column) {
  return row >= 0 && row < kRows && column >= 0 && column < kCols;
}

// A rectangle brought to at most one cell beyond each side of the screen: what lies
// farther out is off the screen either way, and no loop runs over it.
struct Rect {
  int top, left, bottom, right;
};

Rect Clamped(int top, int left, int bottom, int right) {
  auto clamp = [](int value, int size) { return value < -1 ? -1 : value > size ? size : value; };
  return {clamp(top, kRows), clamp(left, kCols), clamp(bottom, kRows), clamp(right, kCols)};
}

void Put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (!OnScreen(row, column)) return;
  std::uint8_t* cell = Cell(row, column);
  cell[0] = character;
  cell[1] = attribute;
}

// The keeping area holds kWindowStackDepth rectangles; each must lie on the screen.
bool Keepable(int top, int left, int bottom, int right) {
  return top >= 0 && left >= 0 && bottom < kRows && right < kCols && top <= bottom &&
         left <= right && WindowState().stack.size() < static_cast<std::size_t>(kWindowStackDepth);
}

void Keep(int top, int left, int bottom, int right) {
  KeptBlock block{top, left, bottom, right, {}, CursorRow(), CursorColumn()};
  for (int r = top; r <= bottom; ++r) {
    const std::uint8_t* from = Cell(r, left);
    block.cells.insert(block.cells.end(), from, from + (right - left + 1) * 2);
  }
  WindowState().stack.push_back(std::move(block));
}

void Blank(int top, int left, int bottom, int right) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) Put(r, c, ' ', kPlain);
  }
}

void Frame(int top, int left, int bottom, int right, const FramePieces& pieces,
           std::uint8_t attribute) {
  const auto [horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight] = pieces;
  for (int c = left + 1; c < right; ++c) {
    Put(top, c, horizontal, attribute);
    Put(bottom, c, horizontal, attribute);
  }
  for (int r = top + 1; r < bottom; ++r) {
    Put(r, left, vertical, attribute);
    Put(r, right, vertical, attribute);
  }
  Put(bottom, left, bottomLeft, attribute);
  Put(bottom, right, bottomRight, attribute);
  Put(top, left, topLeft, attribute);
  Put(top, right, topRight, attribute);
}

// The title up to its zero byte, centred on the top edge between the corners.
void Title(int top, int left, int right, std::string_view title) {
  title = title.substr(0, title.find('\0'));
  const int room = right - left - 1;
  if (room < 1 || title.empty()) return;
  title = title.substr(0, static_cast<std::size_t>(room));
  const int first = left + 1 + (room - static_cast<int>(title.size())) / 2;
  for (std::size_t i = 0; i < title.size(); ++i) {
    Put(top, first + static_cast<int>(i), static_cast<std::uint8_t>(title[i]), kTitle);
  }
}

}  // namespace

void SetFrameStyle(int style) {
  if (style >= 0 && style < static_cast<int>(kFrameStyles.size())) WindowState().style = style;
}

void SetFrameColour(std::uint8_t attribute) { WindowState().frameAttribute = attribute; }

bool OpenWindow(int top, int left, int bottom, int right, std::string_view title) {
  if (top < 1 || left < 1) return false;
  const int t = top - 1, l = left - 1, b = bottom - 1, r = right - 1;
  if (!Keepable(t, l, b, r)) return false;
  Keep(t, l, b, r);
  Frame(t, l, b, r, kFrameStyles[static_cast<std::size_t>(WindowState().style)], WindowState().frameAttribute);
  Blank(t + 1, l + 1, b - 1, r - 1);
  Title(t, l, r, title);
  detail::ShowScreen(false);
  return true;
}

void CloseWindow(int& row, int& column) {
  auto& stack = WindowState().stack;
  if (stack.empty()) return;
  const KeptBlock block = std::move(stack.back());
  stack.pop_back();
  const std::size_t width = static_cast<std::size_t>(block.right - block.left + 1) * 2;
  for (int r = block.top; r <= block.bottom; ++r) {
    const auto from = block.cells.begin() + static_cast<std::ptrdiff_t>((r - block.top) * width);
    std::copy(from, from + static_cast<std::ptrdiff_t>(width), Cell(r, block.left));
  }
  row = block.cursorRow;
  column = block.cursorColumn;
  Locate(row, column);
  detail::ShowScreen(false);
}

bool KeepBlock(int top, int left, int bottom, int right) {
  if (!Keepable(top, left, bottom, right)) return false;
  Keep(top, left, bottom, right);
  return true;
}

void DrawFrame(int top, int left, int bottom, int right, int style, std::uint8_t attribute) {
  if (style < 0 || style >= static_cast<int>(kFrameStyles.size()) || top > bottom || left > right) {
    return;
  }
  const Rect r = Clamped(top, left, bottom, right);
  Frame(r.top, r.left, r.bottom, r.right, kFrameStyles[static_cast<std::size_t>(style)], attribute);
  detail::ShowScreen(false);
}

void BlankBlock(int top, int left, int bottom, int right) {
  const Rect r = Clamped(top, left, bottom, right);
  Blank(r.top, r.left, r.bottom, r.right);
  detail::ShowScreen(false);
}

void PaintRow(int row, int first, int last, std::uint8_t attribute) {
  const Rect r = Clamped(row, first, row, last);
  for (int c = r.left; c <= r.right; ++c) {
    if (OnScreen(r.top, c)) Cell(r.top, c)[1] = attribute;
  }
  detail::ShowScreen(false);
}

namespace detail {
void ResetKitWindows() { WindowState() = Windows{}; }
}  // namespace detail

}  // namespace platform
