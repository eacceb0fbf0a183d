#include "platform/thai/thai_columns.h"

#include "platform/thai/thai_marks.h"

namespace platform::detail {
namespace {

std::uint8_t At(std::string_view row, std::size_t i) { return static_cast<std::uint8_t>(row[i]); }

// The bytes the screen and the page show as a blank.
bool IsBlank(std::uint8_t byte) { return byte == ' ' || byte == 0x00 || byte == 0xA0; }

// A character of a word: ASCII or Thai, not a frame piece, block or DOS glyph.
bool IsText(std::uint8_t byte) { return (byte > ' ' && byte < 0x7F) || (byte >= 0xA1 && byte <= 0xFB); }

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// A number starts with a digit, or with a sign or the overflow mark before one.
bool StartsNumber(std::string_view row, std::size_t i) {
  if (i >= row.size()) return false;
  const std::uint8_t byte = At(row, i);
  if (IsDigit(byte)) return true;
  return (byte == '-' || byte == '+' || byte == '%') && i + 1 < row.size() && IsDigit(At(row, i + 1));
}

// Whether the number at i is followed, after a blank, by another: a row of numbers.
bool BeginsNumberRow(std::string_view row, std::size_t i) {
  if (!StartsNumber(row, i)) return false;
  while (i < row.size() && !IsBlank(At(row, i))) ++i;
  while (i < row.size() && IsBlank(At(row, i))) ++i;
  return StartsNumber(row, i);
}

// The blanks [start, end) between two words of a text, which keep the words together.
bool IsWordSpace(std::string_view row, std::size_t start, std::size_t end) {
  return end == start + 1 && start > 0 && end < row.size() && IsText(At(row, start - 1)) &&
         IsText(At(row, end)) && !BeginsNumberRow(row, end);
}

}  // namespace

std::vector<int> DrawnColumns(std::string_view row, std::span<const std::uint8_t> attributes) {
  const auto attribute = [&](std::size_t i) { return attributes.empty() ? 0 : attributes[i]; };
  std::vector<int> columns(row.size());
  int next = 0;        // the next free cell
  int marksOn = 0;     // the marks stacked on the cell before it
  int owed = 0;        // the marks drawn since the row was last in line
  bool atGap = false;  // a gap has ended: the owed cells go in before the next character
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::uint8_t byte = At(row, i);
    if (Combines(byte) && next > 0 && marksOn < kMaxMarks) {
      columns[i] = next - 1;
      ++marksOn;
      ++owed;
      continue;
    }
    if (atGap) {
      next += owed;
      owed = 0;
      atGap = false;
    }
    if (!IsBlank(byte)) {
      columns[i] = next++;
      marksOn = Combines(byte) ? 1 : 0;  // a mark without a letter stands on a blank of its own
      continue;
    }
    std::size_t end = i;
    while (end < row.size() && IsBlank(At(row, end)) && attribute(end) == attribute(i)) {
      columns[end++] = next++;
    }
    marksOn = 0;
    atGap = !IsWordSpace(row, i, end);
    i = end - 1;
  }
  return columns;
}

}  // namespace platform::detail
