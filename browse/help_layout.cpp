// How a topic's bytes become a screen page: colours, links, line ends, wrapping and the
// page and topic ends.
#include "browse/help_file.h"
#include "codec/codec.h"

namespace browse {
namespace {

constexpr std::int16_t kPlain = 7;
constexpr std::int16_t kHighlight = 14;
constexpr std::int16_t kLink = 13;

bool Is(std::optional<std::uint8_t> byte, char upper) {
  return byte && (*byte == upper || *byte == upper + ('a' - 'A'));
}

class PageLayout {
 public:
  PageLayout(const HelpBytes& bytes, std::int64_t start, int width, int height)
      : bytes_(bytes), position_(start), width_(width), height_(height) {}

  HelpPage Run() {
    for (;;) {
      const auto byte = bytes_(position_);
      if (!byte) return End(HelpPageEnd::FileEnd, position_);
      switch (*byte) {
        case '[':
        case ']':
          colour_ = *byte == '[' ? kHighlight : kPlain;
          ++position_;
          break;
        case '\r':
        case '\n':
          LineEnd(*byte == '\n');
          break;
        case '/': {
          const auto after = bytes_(position_ + 1);
          // The two bytes after a page or topic end are its line end.
          if (Is(after, 'P')) {
            const std::int64_t next = position_ + 4;
            return End(bytes_(next) ? HelpPageEnd::Page : HelpPageEnd::FileEnd, next);
          }
          if (Is(after, 'E')) return End(HelpPageEnd::Topic, position_ + 4);
          std::string pair(1, '/');
          if (after) pair += static_cast<char>(*after);
          if (!Show(pair)) return page_;
          break;
        }
        case '{':
          if (!Link()) return page_;
          break;
        default:
          if (!Show(std::string(1, static_cast<char>(*byte)))) return page_;
      }
    }
  }

 private:
  HelpPage End(HelpPageEnd end, std::int64_t next) {
    page_.end = end;
    page_.next = next;
    return page_;
  }

  // Below the last line the page is full; the next page starts after the line ends that
  // follow at once.
  void LineEnd(bool lineFeed) {
    const bool skipping = full_ && breakAt_ == position_;
    ++position_;
    if (skipping) breakAt_ = position_;
    if (!lineFeed) return;
    ++line_;
    column_ = 1;
    if (!full_ && line_ > height_) Fill();
  }

  void Fill() {
    full_ = true;
    breakAt_ = position_;
  }

  // Shows the piece that starts at the current position and moves past its `size` bytes;
  // false when the page has ended before it.
  bool EndIfFull() {
    if (full_) End(HelpPageEnd::Page, breakAt_);
    return full_;
  }

  bool Place(std::string text, std::int16_t colour, std::int64_t size, bool link = false,
             std::int64_t topic = 0) {
    if (EndIfFull()) return false;
    const auto length = static_cast<int>(text.size());
    page_.pieces.push_back({line_, column_, std::move(text), colour, link, topic, position_});
    position_ += size;
    column_ += length;
    if (column_ > width_) {
      column_ = 1;
      ++line_;
      if (line_ > height_) Fill();
    }
    return true;
  }

  // After a link the rest of the page is plain, highlighted passages included.
  bool Show(const std::string& text) {
    return Place(text, afterLink_ ? kPlain : colour_, static_cast<std::int64_t>(text.size()));
  }

  // "{text,number}": shown as (digits / 2) blanks, the text, and blanks up to the length of
  // text and digits together.
  bool Link() {
    if (EndIfFull()) return false;
    if (links_ == kHelpMostLinks) {
      End(HelpPageEnd::TooManyLinks, position_);
      return false;
    }
    std::string inside;
    std::int64_t at = position_ + 1;
    for (;; ++at) {
      const auto byte = bytes_(at);
      if (byte && *byte == '}') break;
      if (!byte || static_cast<int>(inside.size()) == kHelpLongestLink) {
        End(HelpPageEnd::BadLink, position_);
        return false;
      }
      inside += static_cast<char>(*byte);
    }
    const std::size_t comma = inside.rfind(',');
    const std::string text = inside.substr(0, comma);
    const std::string digits = comma == std::string::npos ? "" : inside.substr(comma + 1);
    std::string shown = std::string(digits.size() / 2, ' ') + text;
    shown.resize(text.size() + digits.size(), ' ');
    ++links_;
    if (!Place(std::move(shown), kLink, at + 1 - position_, true, codec::LeadingNumber(digits))) {
      return false;
    }
    afterLink_ = true;
    return true;
  }

  const HelpBytes& bytes_;
  std::int64_t position_;
  const int width_, height_;
  HelpPage page_{{}, HelpPageEnd::FileEnd, 0};
  int line_ = 1, column_ = 1;
  std::int16_t colour_ = kPlain;
  int links_ = 0;
  bool afterLink_ = false;
  bool full_ = false;
  std::int64_t breakAt_ = 0;
};

}  // namespace

HelpPage LayOutHelpPage(const HelpBytes& bytes, std::int64_t start, int width, int height) {
  return PageLayout(bytes, start, width, height).Run();
}

}  // namespace browse
