// A help file shown as the source that builds it, with its table and pages as comments.
// A topic's text is what lies from its start to the next topic's start (or the file's end).
#include <algorithm>
#include <set>

#include "codec/codec.h"
#include "tools/mkhelp/mkhelp.h"

namespace mkhelp {
namespace {

// A line of topic text in UTF-8; a byte that cannot be shown becomes U+FFFD.
std::string Readable(std::string_view tis) {
  std::string shown(tis);
  for (char& c : shown) {
    // Control bytes are put as 0x80, which stands for no character in TIS-620, so they come out as
    // the replacement mark and a stray LF cannot split the dumped line.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '\x80';
  }
  return codec::ToUtf8(shown);
}

// Cuts at CR LF and ends each piece with LF. Text that ends in CR LF gives no extra empty line,
// since nothing is left after it: "a\r\n\r\nb" gives "a", an empty line and "b".
void AppendText(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    out += Readable(text.substr(0, end)) + "\n";
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
}

}  // namespace

std::string DumpHelpFile(std::string_view image, std::string_view fileName, bool& damaged) {
  const auto bytes = browse::HelpBytesOf(image);
  const auto length = static_cast<std::int64_t>(image.size());
  const std::string name(fileName);
  damaged = false;
  const auto window = browse::ReadHelpWindow(bytes, length);
  if (!window) {
    damaged = true;
    return "# " + name + ": " + std::to_string(length) +
           " bytes, shorter than a help file's header\n";
  }
  const std::int64_t count = browse::HelpTopicCount(bytes, length);
  std::string out = "# " + name + ": " + std::to_string(length) + " bytes, " +
                    std::to_string(count) + " topics\n";
  out += "window " + std::to_string(window->top) + " " + std::to_string(window->left) + " " +
         std::to_string(window->bottom) + " " + std::to_string(window->right) + "\n";
  const bool fits = browse::HelpWindowFits(*window);
  if (!fits) out += "# this window does not fit the screen: the viewer refuses the file\n";
  if (count == 0) out += "# the topic table does not lie within the file\n";
  damaged = !fits || count == 0;

  std::vector<std::optional<std::int64_t>> starts;
  // Sorted, because the table may list topics in another order than their text. The entry length +
  // 1, one past the last byte when counting from 1, gives the last topic its end.
  std::set<std::int64_t> ordered{length + 1};
  for (std::int64_t p = 1; p <= count; ++p) {
    starts.push_back(browse::HelpTopicStart(bytes, length, p));
    if (starts.back()) ordered.insert(*starts.back());
  }
  for (std::int64_t p = 1; p <= count; ++p) {
    const auto start = starts[static_cast<std::size_t>(p - 1)];
    const std::string topic = "topic " + std::to_string(p);
    if (!start) {
      out += "# " + topic + ": its start lies outside the file or inside the table\n";
      damaged = true;
      continue;
    }
    out += "# " + topic + " starts at position " + std::to_string(*start);
    // Pages can be counted only in a window that fits; without one the topic's text is still
    // written.
    if (fits) {
      const TopicLayout layout = LayOutTopic(bytes, *start, *window, count);
      if (layout.problem) {
        out += ": " + *layout.problem + " (at position " + std::to_string(layout.problemAt) + ")";
        damaged = true;
      } else {
        out += ", " + std::to_string(layout.pages) + (layout.pages == 1 ? " page" : " pages");
      }
    }
    out += "\n" + topic + "\n";
    // The next greater start, so topics that share a start show the same text. With starts 15 and
    // 25, the first takes 10 bytes from offset 14: positions count from 1, string offsets from 0.
    const std::int64_t end = *ordered.upper_bound(*start);
    AppendText(out, image.substr(static_cast<std::size_t>(*start - 1),
                                 static_cast<std::size_t>(end - *start)));
  }
  return out;
}

}  // namespace mkhelp
