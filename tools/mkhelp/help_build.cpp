// A help file from its source, with every topic laid out as the viewer will lay it out.
#include <algorithm>

#include "tools/mkhelp/mkhelp.h"

namespace mkhelp {
namespace {

// The source line of a position inside topic `topic`'s text, which starts at `start`.
int SourceLine(const HelpTopic& topic, std::int64_t start, std::int64_t position) {
  const auto& starts = topic.lineStarts;
  // The line holding the position is the one before the first start beyond it: with starts 0, 10,
  // 25 and offset 12, upper_bound gives index 2, so the result is firstLine + 1. The clamp to 0
  // covers an offset before the first start and an empty list.
  const auto after = std::upper_bound(starts.begin(), starts.end(), position - start);
  return topic.firstLine +
         static_cast<int>(std::max<std::ptrdiff_t>(after - starts.begin() - 1, 0));
}

}  // namespace

// Walks the topic page by page, each page starting where the last one ended, until the topic ends
// or the first problem is met. The page with the problem is counted in pages too.
TopicLayout LayOutTopic(const browse::HelpBytes& bytes, std::int64_t start,
                        const browse::HelpWindow& window, std::int64_t topicCount) {
  TopicLayout layout;
  auto problem = [&](std::string message, std::int64_t at) {
    layout.problem = std::move(message);
    layout.problemAt = at;
    return layout;
  };
  for (std::int64_t from = start;;) {
    const auto page = browse::LayOutHelpPage(bytes, from, window.PageWidth(), window.PageHeight());
    ++layout.pages;
    // Link targets are checked before the page's end is looked at, so a link to a missing topic is
    // reported ahead of a fault that ended the same page.
    for (const auto& piece : page.pieces) {
      if (piece.link && (piece.topic < 1 || piece.topic > topicCount)) {
        return problem("a link to topic " + std::to_string(piece.topic) + ", which does not exist",
                       piece.position);
      }
    }
    switch (page.end) {
      case browse::HelpPageEnd::Topic:
        return layout;
      case browse::HelpPageEnd::FileEnd:
        return problem("the topic runs to the end of the file without its end", from);
      case browse::HelpPageEnd::TooManyLinks:
        return problem("more than " + std::to_string(browse::kHelpMostLinks) + " links on one page",
                       page.next);
      case browse::HelpPageEnd::BadLink:
        return problem("a link that does not close within " +
                           std::to_string(browse::kHelpLongestLink) + " bytes",
                       page.next);
      case browse::HelpPageEnd::Page:
        // Tested only when another page must follow, so a topic that ends on exactly the last
        // allowed page passes. It also bounds the loop.
        if (layout.pages == browse::kHelpMostPages) {
          return problem("more than " + std::to_string(browse::kHelpMostPages) +
                             " pages in this topic as the window shows it",
                         page.next);
        }
        from = page.next;
        break;
    }
  }
}

Built BuildHelpFile(std::string_view sourceText) {
  Parsed parsed = ParseHelpSource(sourceText);
  if (parsed.refusal) return {{}, parsed.refusal};
  const HelpSource& source = parsed.source;
  std::vector<std::string> texts;
  for (const auto& topic : source.topics) texts.push_back(topic.text);
  auto image = browse::HelpFileImage(source.window, texts);
  if (!image) return {{}, Refusal{1, "too many topics or too much text for one help file"}};
  const auto bytes = browse::HelpBytesOf(*image);
  const auto length = static_cast<std::int64_t>(image->size());
  const auto count = static_cast<std::int64_t>(source.topics.size());
  for (std::int64_t p = 1; p <= count; ++p) {
    // Topics are numbered from 1, as links name them; a start that cannot be found becomes a
    // position past the image's length.
    const std::int64_t start = browse::HelpTopicStart(bytes, length, p).value_or(length + 1);
    const TopicLayout layout = LayOutTopic(bytes, start, source.window, count);
    if (layout.problem) {
      const HelpTopic& topic = source.topics[static_cast<std::size_t>(p - 1)];
      return {{},
              Refusal{SourceLine(topic, start, layout.problemAt),
                      "topic " + std::to_string(p) + ": " + *layout.problem}};
    }
  }
  return {std::move(*image), std::nullopt};
}

}  // namespace mkhelp
