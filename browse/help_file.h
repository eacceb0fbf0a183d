// The help file as the viewer reads it: the window, the topic table and the topic texts,
// and how a topic is laid out in screen pages. The viewer reads its files through these
// routines; the tool that builds help files writes and checks them through the same ones.
//
// A help file, positions counted from 1:
//   1-4  the window's top row t, left column l, bottom row b, right column r (bytes)
//   5-6  16-bit little-endian position of the topic table's last entry
//   7 + 4 (p - 1)  topic p's entry: single-precision position where its text starts
// then the topic texts: TIS-620 with "[" "]" (highlight on, off), "{text,number}" (a link),
// "/P" (page end) and "/E" (topic end), each end followed by the two bytes of a line end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace browse {

inline constexpr std::int64_t kHelpHeaderSize = 6;
inline constexpr std::int64_t kHelpTableEndAt = 5;
inline constexpr std::int64_t kHelpTableAt = 7;
inline constexpr std::int64_t kHelpEntrySize = 4;

// What a help file keeps within: pages in a topic, links on a page, and the bytes between
// a link's braces.
inline constexpr int kHelpMostPages = 20;
inline constexpr int kHelpMostLinks = 20;
inline constexpr int kHelpLongestLink = 80;

constexpr std::int64_t HelpEntryAt(std::int64_t topic) {
  return kHelpTableAt + kHelpEntrySize * (topic - 1);
}

// The byte at a position (from 1): none beyond the end of the file or when it cannot be read.
using HelpBytes = std::function<std::optional<std::uint8_t>(std::int64_t position)>;

// The window bytes of a file. The viewer opens its window from (t, l - 2) to (b, r + 2);
// text line i, column j goes to row t + i, column l + j.
struct HelpWindow {
  int top, left, bottom, right;
  int PageWidth() const { return right - left - 2; }
  int PageHeight() const { return bottom - top - 2; }
};

// Whether the viewer's window lies on the screen and leaves room for a line of text.
bool HelpWindowFits(const HelpWindow& window);

// The window of a file of `length` bytes; none when the file is shorter than its header.
std::optional<HelpWindow> ReadHelpWindow(const HelpBytes& bytes, std::int64_t length);
// The number of topics the table names (0 when the table does not lie within the file).
std::int64_t HelpTopicCount(const HelpBytes& bytes, std::int64_t length);
// Where topic p's text starts: none for p below 1 or beyond the table, or when the table
// or the start lies outside the file.
std::optional<std::int64_t> HelpTopicStart(const HelpBytes& bytes, std::int64_t length,
                                           std::int64_t topic);

// One piece of a page: text shown at text line and column (from 1) in a foreground colour
// on black (7 plain, 14 highlighted, 13 a link).
struct HelpPiece {
  int line, column;
  std::string text;
  std::int16_t colour;
  bool link;
  std::int64_t topic;     // a link's topic
  std::int64_t position;  // where the piece starts in the file
};

enum class HelpPageEnd {
  Page,          // a page end, or the page is full: the next page starts at `next`
  Topic,         // the topic end: this page is the topic's last
  FileEnd,       // the file ends first: this page is the last too
  TooManyLinks,  // one link more than a page may hold, at `next`
  BadLink,       // a link whose closing brace does not come within its length, at `next`
};

struct HelpPage {
  std::vector<HelpPiece> pieces;
  HelpPageEnd end;
  std::int64_t next;
};

// Lays out the page that starts at `start`, for a page of `width` columns and `height`
// lines. A piece that would go below the last line starts the next page instead, after the
// line ends that led there; a page end or topic end that comes first ends the page as usual.
// After a link the rest of the page is plain, highlighted passages included.
HelpPage LayOutHelpPage(const HelpBytes& bytes, std::int64_t start, int width, int height);

// The bytes of a help file with these topic texts (topic 1 first); none when they are too
// many or too long for the 16-bit table and the single-precision positions.
std::optional<std::string> HelpFileImage(const HelpWindow& window,
                                         std::span<const std::string> topicTexts);

}  // namespace browse
