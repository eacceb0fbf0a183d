// The byte layout of the index file, described once: the header in record 1 and the one
// node layout that branch nodes, leaves, free nodes and free-record nodes share.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "codec/codec.h"
#include "indexfile/indexfile.h"

namespace indexfile::detail {

inline constexpr int NodeCapacity = 60;
inline constexpr int FreeRecordCapacity = 75;
inline constexpr std::size_t kHeaderBytes = 54;  // the eight fields
inline constexpr std::size_t kFileTitleWidth = 28;
// The in-progress mark follows the eight fields, where every record 1 written without it
// holds zero bytes. It is a pattern no key or number leaves there by chance (0xFF is no
// TIS-620 character), so that stale bytes another program left in the record never read
// as the mark.
inline constexpr std::size_t kMarkOffset = kHeaderBytes;
inline constexpr std::array<std::uint8_t, 8> kUpdateMark = {0xFF, 'U', 'P', 'D', 'A', 'T', 'E', 0xFF};
static_assert(kMarkOffset + kUpdateMark.size() == kIndexHeaderLength);

// Reads the eight fields, and the mark when the image is long enough to hold it.
void DecodeHeader(codec::ConstBytes image, IndexHeader& header);
// Writes the eight fields into the first 54 bytes of the image, and the mark (or zero
// bytes) after them when the image is long enough.
void EncodeHeader(const IndexHeader& header, codec::Bytes image);
void SetUpdateMark(codec::Bytes image, bool set);

// Offsets of a node's fields for key width K.
struct NodeLayout {
  explicit NodeLayout(int keyLength)
      : keyWidth(static_cast<std::size_t>(keyLength)),
        entrySize(keyWidth + 4),
        recordLength(static_cast<std::size_t>(IndexRecordLength(keyLength))) {}

  std::size_t keyWidth;
  std::size_t entrySize;
  std::size_t recordLength;

  static constexpr std::size_t kCount = 0;
  std::size_t EntryOffset(int i) const { return 2 + entrySize * static_cast<std::size_t>(i - 1); }
  std::size_t PointerOffset(int i) const { return EntryOffset(i) + keyWidth; }
  std::size_t NextLinkOffset() const { return 60 * keyWidth + 242; }
  std::size_t PrevLinkOffset() const { return 60 * keyWidth + 246; }
  // A free-record node lists released number j at 2 + 4 (j - 1).
  static std::size_t ReleasedOffset(int j) { return 2 + 4 * static_cast<std::size_t>(j - 1); }
};

// A run of entries in the node layout (key, then pointer), held apart from any node: the
// working lists of a split or a rebalancing, and single entries on the move.
class EntryList {
 public:
  explicit EntryList(const NodeLayout& layout) : layout_(&layout) {}
  int Size() const { return static_cast<int>(bytes_.size() / layout_->entrySize); }
  std::string_view Key(int i) const;  // 1-based
  std::int32_t Pointer(int i) const;
  void SetKey(int i, std::string_view key);
  void Append(std::span<const std::uint8_t> entries) { bytes_.insert(bytes_.end(), entries.begin(), entries.end()); }
  void Append(std::string_view key, std::int32_t pointer);
  void Insert(int i, std::span<const std::uint8_t> entry);
  void Erase(int i);
  // Entries first .. first + count - 1 as bytes.
  std::span<const std::uint8_t> Slice(int first, int count) const;

 private:
  const NodeLayout* layout_;
  std::vector<std::uint8_t> bytes_;
};

// Field access on the image of one index record through the layout.
class NodeView {
 public:
  NodeView(const NodeLayout& layout, std::span<std::uint8_t> image) : layout_(&layout), image_(image) {
    assert(image.size() == layout.recordLength);
  }

  std::int16_t Count() const { return codec::GetInt16(image_, NodeLayout::kCount); }
  void SetCount(int count) { codec::PutInt16(image_, NodeLayout::kCount, static_cast<std::int16_t>(count)); }
  std::string_view Key(int i) const {
    return {reinterpret_cast<const char*>(image_.data() + layout_->EntryOffset(i)), layout_->keyWidth};
  }
  std::int32_t Pointer(int i) const { return codec::GetInt32(image_, layout_->PointerOffset(i)); }
  void SetKey(int i, std::string_view key) { codec::PutText(image_, layout_->EntryOffset(i), layout_->keyWidth, key); }
  void SetPointer(int i, std::int32_t value) { codec::PutInt32(image_, layout_->PointerOffset(i), value); }
  std::int32_t NextLink() const { return codec::GetInt32(image_, layout_->NextLinkOffset()); }
  std::int32_t PrevLink() const { return codec::GetInt32(image_, layout_->PrevLinkOffset()); }
  void SetNextLink(std::int32_t value) { codec::PutInt32(image_, layout_->NextLinkOffset(), value); }
  void SetPrevLink(std::int32_t value) { codec::PutInt32(image_, layout_->PrevLinkOffset(), value); }
  std::int32_t Released(int j) const { return codec::GetInt32(image_, NodeLayout::ReleasedOffset(j)); }
  void SetReleased(int j, std::int32_t value) { codec::PutInt32(image_, NodeLayout::ReleasedOffset(j), value); }

  // Entries first .. first + count - 1 as bytes, for moving runs of entries.
  std::span<std::uint8_t> Entries(int first, int count) const {
    return image_.subspan(layout_->EntryOffset(first), layout_->entrySize * static_cast<std::size_t>(count));
  }
  // Replaces the entries by the given run and sets the count.
  void SetEntries(std::span<const std::uint8_t> entries);
  // Opens a gap at entry i by moving entries i .. last up one place (the last one is lost
  // when the node is full); the caller fills the gap.
  void OpenGap(int i, int last);
  // Closes entry i by moving entries i + 1 .. last down one place.
  void CloseGap(int i, int last);

  // Zeroes the bytes that carry no meaning for a node of this kind.
  void ClearBeyondEntries(int count);
  void ClearBeyondReleased(int count);
  void ClearLinks();

 private:
  const NodeLayout* layout_;
  void ClearFrom(std::size_t offset);

  std::span<std::uint8_t> image_;
};

}  // namespace indexfile::detail
