// Building help files from plain UTF-8 sources, and showing a help file readably. The
// checks lay every topic out as the viewer will, so a file that is built keeps within the
// viewer's limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browse/help_file.h"

namespace mkhelp {

// Why a source is refused, and on which of its lines (from 1).
struct Refusal {
  int line;
  std::string message;
};

// A parsed source: the window and the topic texts in TIS-620, each source line ending in
// CR LF. lineStarts[k] is where the k-th line of a topic's text starts in it, and that line
// is source line firstLine + k.
struct HelpTopic {
  std::string text;
  int firstLine = 0;
  std::vector<std::int64_t> lineStarts;
};

struct HelpSource {
  browse::HelpWindow window{};
  std::vector<HelpTopic> topics;
};

struct Parsed {
  HelpSource source;
  std::optional<Refusal> refusal;
};
Parsed ParseHelpSource(std::string_view text);

// How a topic lays out in the file's window: its number of pages, or what breaks the
// viewer's limits and where in the file.
struct TopicLayout {
  int pages = 0;
  std::optional<std::string> problem;
  std::int64_t problemAt = 0;
};
TopicLayout LayOutTopic(const browse::HelpBytes& bytes, std::int64_t start,
                        const browse::HelpWindow& window, std::int64_t topicCount);

struct Built {
  std::string image;
  std::optional<Refusal> refusal;
};
// The help file of a source text: parsed, laid out and checked.
Built BuildHelpFile(std::string_view sourceText);

// A help file shown as a source mkhelp reads back, with comments on its table and pages.
// `damaged` tells whether any part of the file could not be shown as it should.
std::string DumpHelpFile(std::string_view image, std::string_view fileName, bool& damaged);

}  // namespace mkhelp
