/*
 * Checks the page layout and the help file's header and table readers on byte strings in memory,
 * without a screen or an open file. A string becomes a byte source through Over, the layout turns
 * it into pieces, and Draw paints those pieces into text lines and colour letters that can be
 * compared with literals. For the table checks, Image writes a header and entries without testing
 * them, so that damaged values can be fed to the readers. The last test goes the other way and
 * reads back what HelpFileImage wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "browse/help_file.h"
#include "codec/codec.h"

namespace {

using browse::HelpPageEnd;

// The returned function refers to `data` and does not copy it, so the string must outlive it. A
// temporary passed within one call expression is fine, because the page that comes back owns its
// texts.
browse::HelpBytes Over(const std::string& data) {
  return [&data](std::int64_t position) -> std::optional<std::uint8_t> {
    if (position < 1 || position > static_cast<std::int64_t>(data.size())) return std::nullopt;
    return static_cast<std::uint8_t>(data[static_cast<std::size_t>(position - 1)]);
  };
}

// The page as text lines, with each cell's colour as a letter: p plain, h highlighted, l link.
struct Drawn {
  std::vector<std::string> lines, colours;
};

// A piece outside the given height makes at() throw, which fails the test. Lines grow only as far
// as their rightmost piece, so expected texts carry no padding up to the page width.
Drawn Draw(const browse::HelpPage& page, int height) {
  Drawn d{std::vector<std::string>(static_cast<std::size_t>(height)),
          std::vector<std::string>(static_cast<std::size_t>(height))};
  for (const auto& piece : page.pieces) {
    auto& line = d.lines.at(static_cast<std::size_t>(piece.line - 1));
    auto& colour = d.colours.at(static_cast<std::size_t>(piece.line - 1));
    const auto at = static_cast<std::size_t>(piece.column - 1);
    // Grows the line but does not shorten it, so a piece placed further left keeps what stands to
    // its right; gaps become blanks.
    if (line.size() < at + piece.text.size()) {
      line.resize(at + piece.text.size(), ' ');
      colour.resize(at + piece.text.size(), ' ');
    }
    line.replace(at, piece.text.size(), piece.text);
    const char mark = piece.colour == 14 ? 'h' : piece.colour == 13 ? 'l' : 'p';
    colour.replace(at, piece.text.size(), std::string(piece.text.size(), mark));
  }
  return d;
}

// Comparing names and not enum values makes a failed check print readable text.
std::string Name(HelpPageEnd end) {
  switch (end) {
    case HelpPageEnd::Page: return "page";
    case HelpPageEnd::Topic: return "topic";
    case HelpPageEnd::FileEnd: return "file end";
    case HelpPageEnd::TooManyLinks: return "too many links";
    case HelpPageEnd::BadLink: return "bad link";
  }
  return "?";
}

// In the case with width 3 and height 2, "f" at position 6 fills the second line and the page is
// full with its break at 7; "g" then finds it full and ends it there. Line ends that follow a full
// page move the break along: in the blank-lines case it goes from 9 to 13, where "e" stands. A
// page end or topic end met before another piece wins over the full page, which is why no empty
// page follows.
TEST(HelpLayout, PagesAreLaidOutAsTheViewerShowsThem) {
  struct Case {
    const char* what;
    std::string text;
    int width, height;
    std::vector<std::string> lines;
    HelpPageEnd end;
    std::int64_t next;  // 0: not checked
  } cases[] = {
      {"line ends", "Hello\r\nWorld\r\n/E\r\nnext", 10, 3, {"Hello", "World", ""},
       HelpPageEnd::Topic, 19},
      {"a long line wraps", "abcdefghijkl/E\r\n", 5, 3, {"abcde", "fghij", "kl"},
       HelpPageEnd::Topic, 0},
      {"a full page ends without a page end", "abcdefgh/E\r\n", 3, 2, {"abc", "def"},
       HelpPageEnd::Page, 7},
      {"a full page followed by its topic end is the last", "abcdef\r\n/E\r\n", 3, 2,
       {"abc", "def"}, HelpPageEnd::Topic, 0},
      {"a line end below the last line moves the next piece to the next page",
       "ab\r\ncd\r\nef/E\r\n", 5, 2, {"ab", "cd"}, HelpPageEnd::Page, 9},
      {"blank lines below the page are not carried over", "ab\r\ncd\r\n\r\n\r\nef", 5, 2,
       {"ab", "cd"}, HelpPageEnd::Page, 13},
      {"a full page followed by a page end gives no empty page", "ab\r\ncd\r\n/P\r\nef", 5, 2,
       {"ab", "cd"}, HelpPageEnd::Page, 13},
      {"a slash before another byte shows both", "a/b and /x/E\r\n", 20, 2, {"a/b and /x", ""},
       HelpPageEnd::Topic, 0},
      {"a slash at the end of the file shows alone", "ab/", 20, 1, {"ab/"},
       HelpPageEnd::FileEnd, 0},
      {"the ends may be written in lower case", "ab/p\r\ncd/e\r\n", 20, 2, {"ab", ""},
       HelpPageEnd::Page, 7},
      {"a page end with nothing after it ends the file", "ab/P\r\n", 20, 2, {"ab", ""},
       HelpPageEnd::FileEnd, 0},
      {"a topic without its end stops at the end of the file", "abc", 20, 2, {"abc", ""},
       HelpPageEnd::FileEnd, 4},
      {"carriage returns are not shown", "a\rb/E", 20, 1, {"ab"}, HelpPageEnd::Topic, 0},
  };
  for (const auto& c : cases) {
    const auto page = browse::LayOutHelpPage(Over(c.text), 1, c.width, c.height);
    EXPECT_EQ(Draw(page, c.height).lines, c.lines) << c.what;
    EXPECT_EQ(Name(page.end), Name(c.end)) << c.what;
    if (c.next != 0) {
      EXPECT_EQ(page.next, c.next) << c.what;
    }
  }
}

TEST(HelpLayout, ALinkShowsItsTextBetweenBlanksInTheLinkColour) {
  // The blanks come from the number's digits, half of them in front, rounded down: "12" gives one
  // before and one after "Details", "3" gives only one after "Go", and "12345" gives two before
  // and three after "X".
  const std::string text = "See {Details,12} and {Go,3} or {X,12345}/E\r\n";
  const auto page = browse::LayOutHelpPage(Over(text), 1, 60, 2);
  const Drawn d = Draw(page, 2);
  EXPECT_EQ(d.lines[0], "See " " Details " " and " "Go " " or " "  X   ");
  // The literals are split by piece run, so their lengths can be matched with the texts in the
  // line above.
  EXPECT_EQ(d.colours[0], "pppp" "lllllllll" "ppppp" "lll" "pppp" "llllll");
  std::vector<std::int64_t> topics;
  for (const auto& piece : page.pieces) {
    if (piece.link) topics.push_back(piece.topic);
  }
  EXPECT_EQ(topics, (std::vector<std::int64_t>{12, 3, 12345}));
}

TEST(HelpLayout, AfterALinkTheRestOfThePageIsPlain) {
  // The "[" before "z" still sets the highlight colour, but the link before it keeps the page
  // plain. The second layout starts at 21, the byte after the page end's line end, with fresh
  // state, so "w" is highlighted.
  const std::string text = "[hi]x{L,2}y[z]\r\n/P\r\n[w]/E\r\n";
  const auto first = browse::LayOutHelpPage(Over(text), 1, 20, 3);
  EXPECT_EQ(Draw(first, 3).lines[0], "hixL yz");
  EXPECT_EQ(Draw(first, 3).colours[0], "hhpllpp");
  const auto second = browse::LayOutHelpPage(Over(text), first.next, 20, 3);
  EXPECT_EQ(Draw(second, 3).colours[0], "h") << "the next page highlights again";
}

TEST(HelpLayout, APageHoldsTwentyLinksAndALinkMustCloseWithinItsLength) {
  std::string links;
  // Each link takes 5 bytes, so twenty fill positions 1 to 100 and the one too many starts at 101,
  // the position reported.
  for (int k = 0; k < 20; ++k) links += "{a,1}";
  auto page = browse::LayOutHelpPage(Over(links + "/E"), 1, 80, 20);
  EXPECT_EQ(Name(page.end), "topic");
  const std::string more = links + "{b,1}/E";
  page = browse::LayOutHelpPage(Over(more), 1, 80, 20);
  EXPECT_EQ(Name(page.end), "too many links");
  EXPECT_EQ(page.next, 101);

  // 78 letters and ",1" make the 80 bytes a link may hold; with 79 letters the closing brace comes
  // one byte too late. The second bad text runs out of bytes before a brace. Both report position
  // 3, where the "{" stands.
  const std::string longest = "{" + std::string(78, 'x') + ",1}/E";
  EXPECT_EQ(Name(browse::LayOutHelpPage(Over(longest), 1, 70, 5).end), "topic");
  for (const std::string& bad : {"ab{" + std::string(79, 'x') + ",1}/E", std::string("ab{open,1")}) {
    page = browse::LayOutHelpPage(Over(bad), 1, 70, 5);
    EXPECT_EQ(Name(page.end), "bad link") << bad;
    EXPECT_EQ(page.next, 3) << bad;
  }
}

// A file image with the given table end and entries, then `tail` bytes.
std::string Image(std::int16_t tableEnd, std::vector<float> entries, std::string tail) {
  // Six header bytes and four per entry: with two entries the tail begins at position 15, and
  // "a/E" ends the file at 17. The starts in the cases below are chosen around these two limits.
  std::string image(6 + 4 * entries.size(), '\0');
  auto bytes = std::span(reinterpret_cast<std::uint8_t*>(image.data()), image.size());
  bytes[0] = 3, bytes[1] = 10, bytes[2] = 12, bytes[3] = 50;
  // The codec offsets count from 0, one less than the file positions: the table end at position 5
  // is offset 4, and the first entry at 7 is offset 6.
  codec::PutInt16(bytes, 4, tableEnd);
  for (std::size_t k = 0; k < entries.size(); ++k) codec::PutSingle(bytes, 6 + 4 * k, entries[k]);
  return image + tail;
}

TEST(HelpFile, EveryPositionTakenFromTheFileIsChecked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::string image;
    std::int64_t topic;
    std::optional<std::int64_t> start;
  } cases[] = {
      {"topic 1", Image(11, {15, 17}, "a/E"), 1, 15},
      {"topic 2", Image(11, {15, 16.6f}, "a/E"), 2, 17},
      {"topic 0", Image(11, {15, 17}, "a/E"), 0, std::nullopt},
      {"topic below 0", Image(11, {15, 17}, "a/E"), -1, std::nullopt},
      {"beyond the table", Image(11, {15, 17}, "a/E"), 3, std::nullopt},
      {"table end beyond the file", Image(400, {15, 17}, "a/E"), 1, std::nullopt},
      {"table end before the table", Image(3, {15, 17}, "a/E"), 1, std::nullopt},
      {"start beyond the file", Image(11, {15, 18}, "a/E"), 2, std::nullopt},
      {"start 0", Image(11, {0, 17}, "a/E"), 1, std::nullopt},
      {"start inside the table", Image(11, {9, 17}, "a/E"), 1, std::nullopt},
      {"start not a number", Image(11, {nan, 17}, "a/E"), 1, std::nullopt},
      {"start huge", Image(11, {1e30f, 17}, "a/E"), 1, std::nullopt},
      {"file shorter than its header", std::string("\3\12\14"), 1, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto length = static_cast<std::int64_t>(c.image.size());
    EXPECT_EQ(browse::HelpTopicStart(Over(c.image), length, c.topic), c.start) << c.what;
  }
  const std::string good = Image(11, {15, 17}, "a/E");
  EXPECT_EQ(browse::HelpTopicCount(Over(good), static_cast<std::int64_t>(good.size())), 2);
  // A length of 5 is below the six header bytes, so the answer is none before a byte is read.
  EXPECT_FALSE(browse::ReadHelpWindow(Over("\3\12\14\62\0"), 5));
}

// The cases sit on the limits: left 3 and right 78 put the frame on columns 1 and 80, and one
// column further fails. With top 3, a bottom of 6 leaves one text line and a bottom of 5 leaves
// none.
TEST(HelpFile, TheWindowMustLieOnTheScreenAndHoldText) {
  struct Case {
    browse::HelpWindow window;
    bool fits;
  } cases[] = {
      {{3, 10, 12, 50}, true},  {{1, 3, 25, 78}, true},   {{0, 10, 12, 50}, false},
      {{3, 2, 12, 50}, false},  {{3, 10, 26, 50}, false}, {{3, 10, 12, 79}, false},
      {{3, 10, 5, 50}, false},  {{3, 10, 6, 50}, true},   {{3, 10, 12, 12}, false},
      {{3, 10, 12, 13}, true},  {{12, 10, 3, 50}, false},
  };
  for (const auto& c : cases) {
    const auto& w = c.window;
    EXPECT_EQ(browse::HelpWindowFits(w), c.fits)
        << w.top << " " << w.left << " " << w.bottom << " " << w.right;
  }
}

TEST(HelpFile, AnImageReadsBackItsWindowAndTopics) {
  const std::vector<std::string> topics = {"one/E\r\n", "two two/E\r\n", "three/E\r\n"};
  const auto image = browse::HelpFileImage({4, 12, 20, 68}, topics);
  ASSERT_TRUE(image);
  const auto bytes = Over(*image);
  const auto length = static_cast<std::int64_t>(image->size());
  const auto window = browse::ReadHelpWindow(bytes, length);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->top, 4);
  EXPECT_EQ(window->left, 12);
  EXPECT_EQ(window->bottom, 20);
  EXPECT_EQ(window->right, 68);
  ASSERT_EQ(browse::HelpTopicCount(bytes, length), 3);
  for (std::size_t k = 0; k < topics.size(); ++k) {
    const auto start = browse::HelpTopicStart(bytes, length, static_cast<std::int64_t>(k + 1));
    ASSERT_TRUE(start);
    // The start counts from 1 and substr from 0, hence the minus 1.
    EXPECT_EQ(image->substr(static_cast<std::size_t>(*start - 1), topics[k].size()), topics[k]);
  }
  EXPECT_FALSE(browse::HelpFileImage({4, 12, 20, 68}, {}));
  EXPECT_FALSE(browse::HelpFileImage({4, 12, 256, 68}, topics));
  // 8192 topics would put the last entry at 7 + 4 * 8191 = 32771, above 32767.
  EXPECT_FALSE(browse::HelpFileImage({4, 12, 20, 68}, std::vector<std::string>(8192, "x/E")))
      << "the table's end is a 16-bit position";
}

}  // namespace
