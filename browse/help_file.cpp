// The help file's header and topic table, read from any byte source and written as bytes.
#include "browse/help_file.h"

#include <array>
#include <cmath>

#include "codec/codec.h"
#include "platform/screen/screen.h"

namespace browse {
namespace {

// A single-precision position is exact up to 2^24.
constexpr std::int64_t kLongestFile = std::int64_t{1} << 24;

// A table value counts only when each of its N bytes can be read; one missing byte voids the whole
// value, so no caller decodes a half-filled array.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> Read(const HelpBytes& bytes, std::int64_t position) {
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto byte = bytes(position + static_cast<std::int64_t>(i));
    if (!byte) return std::nullopt;
    out[i] = *byte;
  }
  return out;
}

// The position of the table's last entry, when the whole table lies within the file.
std::optional<std::int64_t> TableEnd(const HelpBytes& bytes, std::int64_t length) {
  // This comes before the read so that a file too short for its header is refused by its length
  // alone.
  if (length < kHelpHeaderSize) return std::nullopt;
  const auto raw = Read<2>(bytes, kHelpTableEndAt);
  if (!raw) return std::nullopt;
  // The value is signed, so a stored position above 32767 reads as negative and fails the lower
  // bound below. The upper bound counts the last entry's four bytes: an end of 11 needs a length
  // of at least 14.
  const std::int64_t end = codec::GetInt16(*raw, 0);
  if (end < kHelpTableAt || end + kHelpEntrySize - 1 > length) return std::nullopt;
  return end;
}

}  // namespace

// The reader keeps a view and no copy, so the image's bytes must outlive it.
HelpBytes HelpBytesOf(std::string_view image) {
  return [image](std::int64_t position) -> std::optional<std::uint8_t> {
    if (position < 1 || position > static_cast<std::int64_t>(image.size())) return std::nullopt;
    return static_cast<std::uint8_t>(image[static_cast<std::size_t>(position - 1)]);
  };
}

bool HelpWindowFits(const HelpWindow& w) {
  // The frame reaches two columns past left and right, hence left must be at least 3. Top 3 and
  // bottom 6 leave one line of text.
  return w.top >= 1 && w.bottom <= platform::kRows && w.left - 2 >= 1 &&
         w.right + 2 <= platform::kCols && w.PageWidth() >= 1 && w.PageHeight() >= 1;
}

std::optional<HelpWindow> ReadHelpWindow(const HelpBytes& bytes, std::int64_t length) {
  if (length < kHelpHeaderSize) return std::nullopt;
  const auto raw = Read<4>(bytes, 1);
  if (!raw) return std::nullopt;
  return HelpWindow{(*raw)[0], (*raw)[1], (*raw)[2], (*raw)[3]};
}

std::int64_t HelpTopicCount(const HelpBytes& bytes, std::int64_t length) {
  const auto end = TableEnd(bytes, length);
  // An end of 15 gives (15 - 7) / 4 + 1 = 3 topics.
  return end ? (*end - kHelpTableAt) / kHelpEntrySize + 1 : 0;
}

std::optional<std::int64_t> HelpTopicStart(const HelpBytes& bytes, std::int64_t length,
                                           std::int64_t topic) {
  const auto end = TableEnd(bytes, length);
  if (!end || topic < 1 || HelpEntryAt(topic) > *end) return std::nullopt;
  const auto raw = Read<kHelpEntrySize>(bytes, HelpEntryAt(topic));
  if (!raw) return std::nullopt;
  // The range test below is written as a negated "inside", so a NaN fails it too and does not
  // reach the integer conversion.
  const double start = std::nearbyint(static_cast<double>(codec::GetSingle(*raw, 0)));
  // Topic texts follow the table; a start inside it or outside the file is damage.
  if (!(start > static_cast<double>(*end + kHelpEntrySize - 1) &&
        start <= static_cast<double>(length))) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(start);
}

std::optional<std::string> HelpFileImage(const HelpWindow& window,
                                         std::span<const std::string> topicTexts) {
  const auto count = static_cast<std::int64_t>(topicTexts.size());
  const std::int64_t tableEnd = HelpEntryAt(count);
  // With no topics the table end would come out as 3, inside the header. The 16-bit limit allows
  // 8191 topics: 7 + 4 * 8190 = 32767.
  if (count < 1 || tableEnd > INT16_MAX) return std::nullopt;
  for (const int value : {window.top, window.left, window.bottom, window.right}) {
    if (value < 0 || value > 255) return std::nullopt;
  }
  // Header and table come first, zero-filled; two topics give a table end of 11 and 14 bytes.
  std::string image(static_cast<std::size_t>(tableEnd + kHelpEntrySize - 1), '\0');
  auto bytes = std::span(reinterpret_cast<std::uint8_t*>(image.data()), image.size());
  bytes[0] = static_cast<std::uint8_t>(window.top);
  bytes[1] = static_cast<std::uint8_t>(window.left);
  bytes[2] = static_cast<std::uint8_t>(window.bottom);
  bytes[3] = static_cast<std::uint8_t>(window.right);
  codec::PutInt16(bytes, kHelpTableEndAt - 1, static_cast<std::int16_t>(tableEnd));
  // Positions count from 1, so after those 14 bytes topic 1 starts at 15.
  std::int64_t start = static_cast<std::int64_t>(image.size()) + 1;
  for (std::int64_t p = 1; p <= count; ++p) {
    // The limit holds for each start; the last text itself may run past it.
    if (start > kLongestFile) return std::nullopt;
    codec::PutSingle(bytes, static_cast<std::size_t>(HelpEntryAt(p) - 1),
                     static_cast<float>(start));
    start += static_cast<std::int64_t>(topicTexts[static_cast<std::size_t>(p - 1)].size());
  }
  // The texts go in after the table is filled, because growing the string may move its storage and
  // leave the span above dangling.
  for (const auto& text : topicTexts) image += text;
  return image;
}

}  // namespace browse
