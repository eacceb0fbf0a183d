/*
 * Reads a whole store into one contiguous buffer, decodes the header from its start and serves
 * views of single nodes out of it. The layout is set only when the header's key width fits the
 * record length, and Node dereferences it, so callers test the layout first.
 */
#include "indexfile/index_image.h"

#include <algorithm>

namespace indexfile::detail {

NodeView IndexImage::Node(std::int32_t r) {
  const std::size_t l = layout->recordLength;
  return NodeView(*layout, std::span<std::uint8_t>(bytes).subspan(static_cast<std::size_t>(r - 1) * l, l));
}

bool LoadIndexImage(RecordStore& store, IndexImage& image) {
  const auto l = static_cast<std::size_t>(store.RecordLength());
  image.length = store.Length();
  image.recordLength = store.RecordLength();
  // Rounds up, so that with records of 100 bytes a file of 250 counts (250 + 99) / 100 = 3.
  image.records = (image.length + static_cast<std::int64_t>(l) - 1) / static_cast<std::int64_t>(l);
  image.bytes.assign(static_cast<std::size_t>(std::max<std::int64_t>(image.records, 1)) * l, 0);
  std::span<std::uint8_t> all(image.bytes);
  for (std::int64_t r = 1; r <= std::max<std::int64_t>(image.records, 1); ++r) {
    if (!store.Read(static_cast<std::int32_t>(r), all.subspan(static_cast<std::size_t>(r - 1) * l, l))) return false;
  }
  if (image.bytes.size() < kHeaderBytes) image.bytes.resize(kHeaderBytes);
  DecodeHeader(image.bytes, image.header);
  const int k = image.header.keyLength;
  image.layout.reset();
  if (k >= kMinKeyLength && k <= kMaxKeyLength && static_cast<std::size_t>(IndexRecordLength(k)) == l) {
    image.layout.emplace(k);
  }
  return true;
}

}  // namespace indexfile::detail
