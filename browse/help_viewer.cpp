// ShowHelp: a topic of a help file in its window, page by page, with its links; the page
// starts are learnt while paging forward. A topic that cannot be shown gets the error box,
// and the other language is tried once.
#include <array>
#include <optional>
#include <vector>

#include "browse/browse.h"
#include "browse/help_internal.h"
#include "console/console.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace browse {
namespace help {
namespace {

const std::string kTab = "\t", kEnter = "\r", kEsc = "\x1b";
const std::string kShiftTab{'\0', 15}, kPageUpKey{'\0', 73}, kPageDownKey{'\0', 81};

constexpr std::string_view kPageUpDown = " Page Up / Page Down ";
constexpr std::string_view kPageDown = " Page Down ";
constexpr std::string_view kPageUp = " Page Up ";

constexpr std::uint8_t kWindowFrame = 0x70;
constexpr int kLinkColour = 13;

struct Link {
  int row;
  std::int64_t column;
  std::string text;
  std::int64_t topic;
};

// One help file shown in its window: the page starts learnt so far, the page shown and its
// links.
class Session {
 public:
  Session(const HelpFile& file, const HelpWindow& window, bool english)
      : file_(file), window_(window), texts_(TextsFor(english)) {}

  // Shows the topic and follows the keys: true when the operator leaves with Esc, false
  // when the file fails the topic (the error box is then due).
  bool Run(std::int64_t topic) {
    if (!LookUp(topic)) return false;
    for (;;) {
      if (!ShowPage()) return false;
      ShowLabels();
      for (bool turned = false; !turned;) {
        DrawSelected(0, 7);
        const std::string key = platform::WaitKey();
        DrawSelected(kLinkColour, 0);
        const std::size_t count = links_.size();
        if (key == kEsc) return true;
        if (key == kTab && count > 0) {
          selected_ = (selected_ + 1) % count;
        } else if (key == kShiftTab && count > 0) {
          selected_ = (selected_ + count - 1) % count;
        } else if (key == kEnter && count > 0) {
          if (!LookUp(links_[selected_].topic)) return false;
          turned = true;
        } else if (key == kPageUpKey && page_ > 1) {
          --page_;
          turned = true;
        } else if (key == kPageDownKey && (lastPage_ == 0 || page_ < lastPage_)) {
          ++page_;
          turned = true;
        }
      }
    }
  }

 private:
  bool LookUp(std::int64_t topic) {
    const auto start = HelpTopicStart(file_.Bytes(), file_.Length(), topic);
    if (!start) return false;
    starts_[1] = *start;
    page_ = 1;
    lastPage_ = 0;
    return true;
  }

  // Draws the current page and learns where the next one starts; false when the page
  // breaks the file's limits.
  bool ShowPage() {
    const int t = window_.top, l = window_.left, b = window_.bottom, r = window_.right;
    console::ClearWindow(static_cast<std::int16_t>(t + 1), static_cast<std::int16_t>(l + 1),
                         static_cast<std::int16_t>(b - 1), static_cast<std::int16_t>(r - 1));
    const HelpPage laid = LayOutHelpPage(file_.Bytes(), starts_[static_cast<std::size_t>(page_)],
                                         window_.PageWidth(), window_.PageHeight());
    links_.clear();
    selected_ = 0;
    for (const HelpPiece& piece : laid.pieces) {
      const int row = t + piece.line;
      const std::int64_t column = l + piece.column;
      WriteClipped(row, column, piece.text, l + 1, r - 1, piece.colour, 0);
      if (piece.link) links_.push_back({row, column, piece.text, piece.topic});
    }
    platform::Color(7, 0);
    switch (laid.end) {
      case HelpPageEnd::TooManyLinks:
      case HelpPageEnd::BadLink:
        return false;
      case HelpPageEnd::Page:
        if (lastPage_ == 0) {
          if (page_ == kHelpMostPages) return false;
          starts_[static_cast<std::size_t>(page_ + 1)] = laid.next;
        }
        return true;
      case HelpPageEnd::Topic:
      case HelpPageEnd::FileEnd:
        if (lastPage_ == 0) lastPage_ = page_;
        return true;
    }
    return true;
  }

  void ShowLabels() {
    const int t = window_.top, l = window_.left, b = window_.bottom, r = window_.right;
    auto border = [&](int row, std::int64_t column, std::string_view text) {
      WriteClipped(row, column, text, l + 1, r - 1, 0, 7);
    };
    border(t, l + 2, texts_.title);
    border(b, l + 1, std::string(static_cast<std::size_t>(r - l - 1), ' '));
    if (links_.size() == 1) border(b, l + 2, texts_.oneLink);
    if (links_.size() > 1) border(b, l + 2, texts_.manyLinks);
    const bool later = lastPage_ == 0 || page_ < lastPage_;
    const std::string_view label =
        page_ > 1 ? (later ? kPageUpDown : kPageUp) : (later ? kPageDown : std::string_view{});
    if (!label.empty()) border(b, r - 1 - static_cast<std::int64_t>(label.size()), label);
    platform::Color(7, 0);
  }

  void DrawSelected(int foreground, int background) {
    if (links_.empty()) return;
    const Link& link = links_[selected_];
    WriteClipped(link.row, link.column, link.text, window_.left + 1, window_.right - 1, foreground,
                 background);
    platform::Color(7, 0);
  }

  const HelpFile& file_;
  const HelpWindow window_;
  const HelpTexts& texts_;
  std::array<std::int64_t, kHelpMostPages + 1> starts_{};  // page k starts at starts_[k]
  int page_ = 1;
  int lastPage_ = 0;  // 0 while not yet known
  std::vector<Link> links_;
  std::size_t selected_ = 0;
};

// One attempt in one language: true when the topic was shown and the operator left it.
bool Attempt(std::string_view topicName, std::int16_t language, std::int16_t topic) {
  const bool english = language == 1;
  const HelpTexts& texts = TextsFor(english);
  platform::SetFrameStyle(0);
  platform::SetFrameColour(kWindowFrame);
  if (topic < 1) {
    ShowErrorBox(english, texts.dataError);
    return false;
  }
  const std::string name = std::string(topicName) + (english ? ".EHp" : ".THp");
  const std::optional<std::string> path = platform::ProgramFile(name);
  HelpFile file;
  if (!path || !file.Open(*path)) {
    ShowErrorBox(english, texts.notFoundBefore + name + texts.notFoundAfter);
    return false;
  }
  const auto window = ReadHelpWindow(file.Bytes(), file.Length());
  if (!window || !HelpWindowFits(*window) ||
      !platform::OpenWindow(window->top, window->left - 2, window->bottom, window->right + 2, "")) {
    ShowErrorBox(english, texts.dataError);
    return false;
  }
  const bool left = Session(file, *window, english).Run(topic);
  if (!left) ShowErrorBox(english, texts.dataError);
  int row = 0, column = 0;
  platform::CloseWindow(row, column);
  return left;
}

}  // namespace
}  // namespace help

void ShowHelp(std::string_view topicName, std::int16_t language, std::int16_t topic) {
  std::int16_t current = language;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    if (help::Attempt(topicName, current, topic)) break;
    current = current == 1 ? 0 : 1;
  }
  platform::Color(7, 0);
}

}  // namespace browse
