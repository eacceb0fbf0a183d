/*
 * Replays a print stream byte by byte through a head that knows its page, line and column. Control
 * bytes only move the head or open a page, and every other byte goes through Put, which fills a
 * cell or stacks a mark on the cell before the head. The grid functions then measure the finished
 * pages.
 */
#include "platform/printed_page.h"

#include <algorithm>

#include "platform/thai_marks.h"

namespace platform::detail {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';

bool IsControl(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// Skips the first byte, so the cell must not be empty; Put keeps that true by giving each new cell
// at least one byte.
int MarksOn(const std::string& cell) {
  return static_cast<int>(std::count_if(cell.begin() + 1, cell.end(), [](char c) {
    return Combines(static_cast<std::uint8_t>(c));
  }));
}

// Where the print head is.
struct Head {
  std::vector<PrintedPage> pages{1};
  std::size_t line = 0;
  std::size_t column = 0;

  PrintedLine& Line() {
    auto& lines = pages.back().lines;
    // Lines come into being only when something is put on them: "a\n\nb" gets an empty middle
    // line, while line feeds at the end add none.
    if (lines.size() <= line) lines.resize(line + 1);
    return lines[line];
  }
  void Put(char byte) {
    PrintedLine& cells = Line();
    const bool mark = Combines(static_cast<std::uint8_t>(byte));
    // A mark at column 0 or on a full cell falls through and gets a blank of its own to stand on.
    if (mark && column > 0 && column <= cells.size() && MarksOn(cells[column - 1]) < kMaxMarks) {
      cells[column - 1] += byte;
      return;
    }
    if (cells.size() <= column) cells.resize(column + 1, " ");
    cells[column++] = mark ? std::string{' ', byte} : std::string{byte};
  }
};

bool PrintsNothing(const PrintedPage& page) {
  return std::all_of(page.lines.begin(), page.lines.end(), [](const PrintedLine& line) {
    return std::all_of(line.begin(), line.end(), IsBlank);
  });
}

}  // namespace

std::vector<PrintedPage> LayOutPages(std::string_view bytes) {
  Head head;
  for (const char byte : bytes) {
    if (byte == kCarriageReturn) {
      head.column = 0;
    } else if (byte == kLineFeed) {
      ++head.line;
      head.column = 0;
    } else if (byte == kFormFeed) {
      head.pages.emplace_back();
      head.line = 0;
      head.column = 0;
    } else if (!IsControl(static_cast<std::uint8_t>(byte))) {
      head.Put(byte);
    }
  }
  // Only the last page can go, and never the sole one, so an empty stream still yields a page.
  if (head.pages.size() > 1 && PrintsNothing(head.pages.back())) head.pages.pop_back();
  return head.pages;
}

int GridColumns(const std::vector<PrintedPage>& pages) {
  std::size_t columns = 1;
  for (const auto& page : pages) {
    for (const auto& line : page.lines) columns = std::max(columns, line.size());
  }
  return static_cast<int>(columns);
}

int GridRows(const std::vector<PrintedPage>& pages) {
  std::size_t rows = 1;
  for (const auto& page : pages) rows = std::max(rows, page.lines.size());
  return static_cast<int>(rows);
}

bool IsBlank(std::string_view cell) {
  return std::all_of(cell.begin(), cell.end(), [](char c) { return c == ' '; });
}

}  // namespace platform::detail
