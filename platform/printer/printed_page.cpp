/*
 * Turns a print stream into pages of lines of cells in two steps. LayOutPages first moves a Head
 * over the bytes, which settles line feeds, form feeds and overstriking while every position is
 * still one byte; only then does LayOutLine fold each finished line into cells by the columns
 * DrawnColumns gives. Utf8Page shares LayOutLine but not the Head: it lays out each run between
 * control bytes and copies the control bytes, so a carriage return there overprints nothing.
 */
#include "platform/printer/printed_page.h"

#include <algorithm>

#include "codec/codec.h"
#include "platform/thai/thai_columns.h"
#include "platform/thai/thai_marks.h"

namespace platform::detail {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';

bool IsControl(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// The cells of one line of bytes.
PrintedLine LayOutLine(std::string_view bytes) {
  PrintedLine cells;
  const std::vector<int> columns = DrawnColumns(bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto at = static_cast<std::size_t>(columns[i]);
    // Bytes with the same column as the one before share its cell: the six bytes of ที่ดิน have
    // the columns 0 0 0 1 1 2 and make three cells.
    const bool joins = i > 0 && columns[i - 1] == columns[i];
    if (cells.size() <= at) cells.resize(at + 1, " ");
    if (joins) {
      cells[at] += bytes[i];
    } else if (Combines(static_cast<std::uint8_t>(bytes[i]))) {
      cells[at] = std::string{' ', bytes[i]};  // a mark with no letter to stand on
    } else {
      cells[at] = std::string{bytes[i]};
    }
  }
  return cells;
}

// Where the print head is: the bytes of each line as they were struck, a later byte in
// the place of an earlier one after a carriage return.
struct Head {
  std::vector<std::vector<std::string>> pages{1};
  std::size_t line = 0;
  std::size_t column = 0;

  void Put(char byte) {
    auto& lines = pages.back();
    // A line exists only once a byte is struck on it: "a\n\nb" makes three lines, the middle one
    // empty, but line feeds at the page's end add none.
    if (lines.size() <= line) lines.resize(line + 1);
    std::string& bytes = lines[line];
    if (bytes.size() <= column) bytes.resize(column + 1, ' ');
    bytes[column++] = byte;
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
  std::vector<PrintedPage> pages;
  for (const auto& lines : head.pages) {
    PrintedPage& page = pages.emplace_back();
    for (const std::string& line : lines) page.lines.push_back(LayOutLine(line));
  }
  // The size check keeps the single page of an empty stream. Only one page is taken off, so
  // earlier blank pages stay.
  if (pages.size() > 1 && PrintsNothing(pages.back())) pages.pop_back();
  return pages;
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

std::string Utf8Page(std::string_view bytes) {
  std::string page;
  std::size_t start = 0;
  const auto layOut = [&](std::size_t end) {
    for (const std::string& cell : LayOutLine(bytes.substr(start, end - start))) page += codec::ToUtf8(cell);
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!IsControl(static_cast<std::uint8_t>(bytes[i]))) continue;
    layOut(i);
    page += bytes[i];
    start = i + 1;
  }
  // The run after the last control byte, or the whole text when there is none.
  layOut(bytes.size());
  return page;
}

}  // namespace platform::detail
