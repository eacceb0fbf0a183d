/*
 * Translates between the byte images of index records and the values the engine works with,
 * without any file access of its own. Header and change note are copied to and from structures,
 * while nodes are edited in place through NodeView and runs of entries are held apart in
 * EntryList. Entry positions count from 1 throughout, hence the i - 1 in the offsets. Moving
 * entries and setting the count are mostly separate steps that the caller must pair.
 */
#include "indexfile/index_layout.h"

#include <algorithm>
#include <cstring>

namespace indexfile::detail {
namespace {

// The 4-byte fields of the header; the title and the key width follow below.
struct HeaderNumber {
  std::size_t offset;
  std::int32_t IndexHeader::*field;
};

// Decoding and encoding both walk this table, so an offset changed here changes for both. The hole
// from byte 12 to 41 is the title and the key width.
constexpr HeaderNumber kHeaderNumbers[] = {
    {0, &IndexHeader::rootNode},
    {4, &IndexHeader::freeNodeHead},
    {8, &IndexHeader::nextNodeNumber},
    {42, &IndexHeader::keyCount},
    {46, &IndexHeader::freeRecordListHead},
    {50, &IndexHeader::nextRecordNumber},
};
constexpr codec::FieldPlace kFileTitle{12, kFileTitleWidth, codec::FieldKind::Text};
constexpr codec::FieldPlace kKeyLength{40, 2, codec::FieldKind::Int16};
static_assert(kFileTitle.offset + kFileTitle.width == kKeyLength.offset);

}  // namespace

void DecodeHeader(codec::ConstBytes image, IndexHeader& header) {
  for (const auto& number : kHeaderNumbers) header.*number.field = codec::GetInt32(image, number.offset);
  header.fileTitle = codec::GetText(image, kFileTitle.offset, kFileTitle.width);
  header.keyLength = codec::GetInt16(image, kKeyLength.offset);
  header.updateInProgress = HasUpdateMark(image);
}

bool HasUpdateMark(codec::ConstBytes image) {
  // The size test must come first: the comparison reads up to byte 61.
  return image.size() >= kIndexHeaderLength &&
         std::equal(kUpdateMark.begin(), kUpdateMark.end(), image.begin() + kMarkOffset);
}

void EncodeHeader(const IndexHeader& header, codec::Bytes image) {
  for (const auto& number : kHeaderNumbers) codec::PutInt32(image, number.offset, header.*number.field);
  codec::PutText(image, kFileTitle.offset, kFileTitle.width, header.fileTitle);
  codec::PutInt16(image, kKeyLength.offset, header.keyLength);
  // An image of 54 to 61 bytes gets the fields only, and updateInProgress is not stored.
  if (image.size() >= kIndexHeaderLength) SetUpdateMark(image, header.updateInProgress);
}

void SetUpdateMark(codec::Bytes image, bool set) {
  assert(image.size() >= kIndexHeaderLength);
  const auto at = image.begin() + kMarkOffset;
  if (set) {
    std::copy(kUpdateMark.begin(), kUpdateMark.end(), at);
  } else {
    std::fill(at, at + kUpdateMark.size(), std::uint8_t{0});
  }
}

namespace {

// The note starts right after the mark: flag at 62, record number at 63, keys from 67. For key
// width 6 the old key is at 67, the new one at 73, and the note ends before byte 79.
constexpr std::size_t kChangeFlag = kIndexHeaderLength;
constexpr std::size_t kChangeRecord = kChangeFlag + 1;
constexpr std::size_t kChangeKeys = kChangeRecord + 4;

}  // namespace

// Leaves the mark alone; DecodeChangeNote ignores the note until SetUpdateMark has set it too.
void EncodeChangeNote(const ChangeNote& note, std::size_t keyWidth, codec::Bytes record) {
  assert(record.size() >= kChangeKeys + 2 * keyWidth);
  record[kChangeFlag] = 1;
  codec::PutInt32(record, kChangeRecord, note.recordNumber);
  codec::PutText(record, kChangeKeys, keyWidth, note.oldKey);
  codec::PutText(record, kChangeKeys + keyWidth, keyWidth, note.newKey);
}

std::optional<ChangeNote> DecodeChangeNote(codec::ConstBytes record, std::size_t keyWidth) {
  // The size is tested before the flag byte is read. The flag tells a key change from other
  // updates, which carry the mark with a zero here.
  if (record.size() < kChangeKeys + 2 * keyWidth || !HasUpdateMark(record) || record[kChangeFlag] != 1) {
    return std::nullopt;
  }
  return ChangeNote{codec::GetInt32(record, kChangeRecord), codec::GetText(record, kChangeKeys, keyWidth),
                    codec::GetText(record, kChangeKeys + keyWidth, keyWidth)};
}

std::string_view EntryList::Key(int i) const {
  return {reinterpret_cast<const char*>(bytes_.data() + layout_->entrySize * static_cast<std::size_t>(i - 1)),
          layout_->keyWidth};
}

std::int32_t EntryList::Pointer(int i) const {
  return codec::GetInt32(bytes_, layout_->entrySize * static_cast<std::size_t>(i - 1) + layout_->keyWidth);
}

void EntryList::SetKey(int i, std::string_view key) {
  codec::PutText(bytes_, layout_->entrySize * static_cast<std::size_t>(i - 1), layout_->keyWidth, key);
}

// The key must not view this list's own bytes, since the resize may move them before the key is
// copied.
void EntryList::Append(std::string_view key, std::int32_t pointer) {
  const std::size_t at = bytes_.size();
  bytes_.resize(at + layout_->entrySize);
  codec::PutText(bytes_, at, layout_->keyWidth, key);
  codec::PutInt32(bytes_, at + layout_->keyWidth, pointer);
}

// Position Size() + 1 is allowed and appends. The entry must come from outside this list.
void EntryList::Insert(int i, std::span<const std::uint8_t> entry) {
  assert(entry.size() == layout_->entrySize);
  bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(layout_->entrySize * static_cast<std::size_t>(i - 1)),
                entry.begin(), entry.end());
}

void EntryList::Erase(int i) {
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(layout_->entrySize * static_cast<std::size_t>(i - 1));
  bytes_.erase(first, first + static_cast<std::ptrdiff_t>(layout_->entrySize));
}

std::span<const std::uint8_t> EntryList::Slice(int first, int count) const {
  return std::span<const std::uint8_t>(bytes_).subspan(layout_->entrySize * static_cast<std::size_t>(first - 1),
                                                       layout_->entrySize * static_cast<std::size_t>(count));
}

// The count follows from the byte length: for key width 6, 300 bytes make 30 entries. Older
// entries beyond them stay in the image until ClearBeyondEntries.
void NodeView::SetEntries(std::span<const std::uint8_t> entries) {
  assert(entries.size() <= layout_->entrySize * NodeCapacity);
  std::memmove(image_.data() + layout_->EntryOffset(1), entries.data(), entries.size());
  SetCount(static_cast<int>(entries.size() / layout_->entrySize));
}

void NodeView::OpenGap(int i, int last) {
  // Capping at 59 keeps a full node's last entry from being moved onto the links: with i = 10 and
  // last = 60, entries 10 to 59 move to 11 to 60. Inserting just past the last entry moves
  // nothing.
  const int moved = std::min(last, NodeCapacity - 1) - i + 1;
  if (moved <= 0) return;
  std::memmove(image_.data() + layout_->EntryOffset(i + 1), image_.data() + layout_->EntryOffset(i),
               layout_->entrySize * static_cast<std::size_t>(moved));
}

// With i = 3 and last = 5, entries 4 and 5 move to 3 and 4; the old entry 5 stays as a duplicate
// until the caller lowers the count.
void NodeView::CloseGap(int i, int last) {
  const int moved = last - i;
  if (moved <= 0) return;
  std::memmove(image_.data() + layout_->EntryOffset(i), image_.data() + layout_->EntryOffset(i + 1),
               layout_->entrySize * static_cast<std::size_t>(moved));
}

// Stops short of the next link, so both links survive; ClearLinks zeroes those.
void NodeView::ClearFrom(std::size_t offset) {
  std::fill(image_.begin() + static_cast<std::ptrdiff_t>(offset),
            image_.begin() + static_cast<std::ptrdiff_t>(layout_->NextLinkOffset()), std::uint8_t{0});
}

void NodeView::ClearBeyondEntries(int count) {
  ClearFrom(layout_->EntryOffset(std::clamp(count, 0, NodeCapacity) + 1));
}

// Even with 75 numbers the start is 2 + 4 * 75 = 302, which is the next link's offset at key width
// 1, so the range cannot run backwards.
void NodeView::ClearBeyondReleased(int count) {
  ClearFrom(NodeLayout::ReleasedOffset(std::clamp(count, 0, FreeRecordCapacity) + 1));
}

void NodeView::ClearLinks() {
  SetNextLink(0);
  SetPrevLink(0);
}

}  // namespace indexfile::detail
