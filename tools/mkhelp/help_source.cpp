// The help source: UTF-8 text, lines ending in LF or CR LF.
//
//   # a comment (before the first topic and between topics)
//   window T L B R          the file's window bytes, before the first topic
//   topic 1                 topics numbered 1, 2, 3 ... in order
//   Text with [highlighted] passages and {links,2}.
//   A page ends here/P
//   The topic ends here/E
//
// A topic's text is the lines after its `topic` line up to the line that ends with "/E";
// each line becomes its TIS-620 bytes and CR LF. "/P" and "/E" end their line; a link
// closes on its line and ends with a comma and the number of an existing topic; every
// character must have a TIS-620 byte.
#include <charconv>
#include <optional>

#include "codec/codec.h"
#include "tools/mkhelp/mkhelp.h"

namespace mkhelp {
namespace {

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (line = Trimmed(line); !line.empty(); line = Trimmed(line)) {
    const std::size_t end = std::min(line.find(' '), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

std::optional<int> Number(std::string_view word) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// "topic N" on a line of its own; the number when it is one.
std::optional<int> TopicHeader(std::string_view line) {
  const auto words = Words(line);
  if (words.size() != 2 || words[0] != "topic") return std::nullopt;
  return Number(words[1]);
}

bool Ignorable(std::string_view line) {
  line = Trimmed(line);
  return line.empty() || line.front() == '#';
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

class Parser {
 public:
  Parsed Run(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int number = 0;
    while (!text.empty() && !parsed_.refusal) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      std::string_view line = text.substr(0, end);
      text.remove_prefix(std::min(end + 1, text.size()));
      if (line.ends_with('\r')) line.remove_suffix(1);
      Line(++number, line);
    }
    if (!parsed_.refusal) Finish(number);
    return std::move(parsed_);
  }

 private:
  void Refuse(int line, std::string message) {
    if (!parsed_.refusal) parsed_.refusal = Refusal{line, std::move(message)};
  }

  void Line(int number, std::string_view line) {
    auto& topics = parsed_.source.topics;
    if (const auto header = TopicHeader(line)) {
      if (!topics.empty() && !ended_) return NoEnd();
      if (windowLine_ == 0)
        return Refuse(number, "the window line must come before the first topic");
      const int expected = static_cast<int>(topics.size()) + 1;
      if (*header != expected)
        return Refuse(number, "topic " + std::to_string(expected) + " expected here");
      topics.push_back({{}, number + 1, {}});
      topicLine_ = number;
      ended_ = false;
      return;
    }
    if (topics.empty()) return Preamble(number, line);
    if (ended_) {
      if (!Ignorable(line)) {
        Refuse(number, "text after the end of topic " + std::to_string(topics.size()));
      }
      return;
    }
    TextLine(number, line);
  }

  void Preamble(int number, std::string_view line) {
    if (Ignorable(line)) return;
    const auto words = Words(line);
    if (words.empty() || words[0] != "window") {
      return Refuse(number, "expected the window line, a topic line or a # comment");
    }
    if (windowLine_ != 0) return Refuse(number, "a second window line");
    std::vector<int> values;
    for (std::size_t k = 1; k < words.size(); ++k) {
      const auto value = Number(words[k]);
      if (!value || *value < 0 || *value > 255) break;
      values.push_back(*value);
    }
    if (words.size() != 5 || values.size() != 4) {
      return Refuse(number, "the window line takes four numbers: window TOP LEFT BOTTOM RIGHT");
    }
    const browse::HelpWindow window{values[0], values[1], values[2], values[3]};
    if (!browse::HelpWindowFits(window)) {
      return Refuse(number,
                    "the window does not fit the screen: its frame, rows " +
                        std::to_string(window.top) + "-" + std::to_string(window.bottom) +
                        " and columns " + std::to_string(window.left - 2) + "-" +
                        std::to_string(window.right + 2) +
                        ", must lie within 25 rows and 80 columns with room for text inside");
    }
    parsed_.source.window = window;
    windowLine_ = number;
  }

  void TextLine(int number, std::string_view line) {
    const std::optional<std::string> converted = codec::StrictTis620(line);
    if (!converted) return Refuse(number, codec::Tis620Problem(line));
    const std::string& tis = *converted;
    for (const char c : tis) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        return Refuse(number, "a control character (a tab, for one) cannot be shown");
      }
    }
    if (!Sequences(number, tis)) return;
    HelpTopic& topic = parsed_.source.topics.back();
    topic.lineStarts.push_back(static_cast<std::int64_t>(topic.text.size()));
    topic.text += tis + "\r\n";
  }

  // Reads the line as the viewer will: "/" pairs, the two ends, and links.
  bool Sequences(int number, std::string_view tis) {
    for (std::size_t i = 0; i < tis.size();) {
      if (tis[i] == '/') {
        if (i + 1 == tis.size()) {
          Refuse(number,
                 "a \"/\" at the end of a line would show the line end; write \"/P\" or \"/E\" "
                 "there, or move it");
          return false;
        }
        const char after = static_cast<char>(tis[i + 1] & ~0x20);
        if (after == 'P' || after == 'E') {
          if (i + 2 != tis.size()) {
            Refuse(number, std::string("\"/") + tis[i + 1] + "\" must end its line");
            return false;
          }
          ended_ = after == 'E';
        }
        i += 2;
      } else if (tis[i] == '{') {
        const std::size_t close = tis.find('}', i);
        if (close == std::string_view::npos) {
          Refuse(number, "a link must close with \"}\" on its line");
          return false;
        }
        const std::string_view inside = tis.substr(i + 1, close - i - 1);
        const std::size_t comma = inside.rfind(',');
        if (comma == std::string_view::npos || !IsDigits(inside.substr(comma + 1))) {
          Refuse(number, "a link is written {text,number} with the number of a topic");
          return false;
        }
        if (static_cast<int>(inside.size()) > browse::kHelpLongestLink) {
          Refuse(number, "a link holds at most " + std::to_string(browse::kHelpLongestLink) +
                             " bytes between its braces");
          return false;
        }
        i = close + 1;
      } else {
        ++i;
      }
    }
    return true;
  }

  void NoEnd() {
    Refuse(topicLine_, "topic " + std::to_string(parsed_.source.topics.size()) +
                           " has no end: its last line must end with \"/E\"");
  }

  void Finish(int lastLine) {
    if (parsed_.source.topics.empty()) {
      return Refuse(std::max(lastLine, 1),
                    windowLine_ == 0 ? "no window line and no topic" : "no topic");
    }
    if (!ended_) NoEnd();
  }

  Parsed parsed_;
  int windowLine_ = 0;
  int topicLine_ = 0;
  bool ended_ = false;
};

}  // namespace

Parsed ParseHelpSource(std::string_view text) { return Parser().Run(text); }

}  // namespace mkhelp
