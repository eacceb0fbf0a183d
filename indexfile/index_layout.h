// The byte layout of the index file, described once: the header in record 1 and the one
// node layout that branch nodes, leaves, free nodes and free-record nodes share, followed
// by the rules of the format that the integrity check names.
//
// Every record is IndexRecordLength(K) = 60 K + 250 bytes for key width K (1 to 541) and
// record r starts at byte (r - 1) (60 K + 250). Numbers are little-endian and signed; a
// node number is an index record number, a record number a data record number, and 0
// means none. Keys are K bytes of TIS-620, blank-filled.
//
// Record 1, the header:
//   byte  width  field
//   0     4      root node: the first branch node of the chain; 0 until the first key
//   4     4      free-node head: the first node of the free-node list; 0 = empty
//   8     4      next node number: the first index record never used (2 when new)
//   12    28     file title: the base name the index was made for, cut to 28, blank-filled
//   40    2      key width K
//   42    4      key count: the keys on the leaves
//   46    4      free-record head: the newest free-record node; 0 = none
//   50    4      next record number: the first data record number never handed out (1 when new)
//   54    8      in-progress mark: FF "UPDATE" FF while an update is being written, else zero
//   62    ...    zero bytes to the end of the record, but while a key change is under way:
//   62    1      1: the mark is a key change's, which the note below describes
//   63    4      the record number being moved
//   67    K      its old key
//   67+K  K      its new key
// The note goes with the mark and is cleared with it; repair finishes the change from it.
//
// A node (records 2 to next node number - 1); branch nodes and leaves:
//   byte                    width  field
//   0                       2      count: the entries in use, 0 to 60
//   2 + (K + 4)(i - 1)      K      key of entry i (i = 1 to 60)
//   2 + (K + 4)(i - 1) + K  4      pointer of entry i
//   60 K + 242              4      next link
//   60 K + 246              4      prev link
// A branch node's entry is (the highest key of a leaf, that leaf's node number); its next
// link is the next branch node of the chain (0 at the end), its prev link the one before
// (0 for the root). A leaf's entry is (key, data record number); a leaf has no links.
// A node's kind is not stored: it follows from where the node is reached.
//
// A free node (reached from the free-node head, then by next links):
//   0           2   count 0
//   60 K + 242  4   next link: the next free node; 0 at the end
//
// A free-record node (reached from the free-record head, then by prev links):
//   0                 2   count: the released record numbers it holds, 1 to 75
//   2 + 4 (j - 1)     4   released record number j (j = 1 to 75; they end at byte 301)
//   60 K + 246        4   prev link: the next older free-record node; 0 at the end
// Released numbers are handed out again newest first: the last of the head node.
//
// Bytes that carry no meaning for a node's kind (entries beyond the count, a leaf's links)
// are written as zero bytes and ignored when read.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/codec.h"
#include "indexfile/indexfile.h"

namespace indexfile::detail {

// The rules of the index format. The integrity check prints one line for each rule an
// index breaks: the rule's label, then what it found first ("invariant 6: record 9 is a
// leaf and also on the free-node list (via free node 4)"). The labels are written here only.
//
// The file as a whole, and the counts and links the walks rely on:
// The key width fits the record length, and the file is a whole number of records (of at
// least the 54 bytes of the header); the next node number lies from 2 to one past the last
// record, the next record number is at least 1 and the key count is not negative.
inline constexpr std::string_view kRuleHeader = "header";
// No update was left unfinished: bytes 54-61 of record 1 do not hold the in-progress mark.
inline constexpr std::string_view kRuleMark = "mark";
// A branch node or leaf counts 0 to 60 entries, a free-record node 1 to 75 record numbers.
inline constexpr std::string_view kRuleCounts = "counts";
// The prev link of each branch node names the branch node before it in the chain (0 for
// the root), and no next link is negative.
inline constexpr std::string_view kRuleLinks = "links";
//
// The invariants, which every update keeps:
// 1. The keys of every branch node and every leaf, entry 1 to count, ascend strictly.
inline constexpr std::string_view kInvariantAscending = "invariant 1";
// 2. A branch entry carries the highest key of the leaf it points to, and that leaf holds
//    at least one key.
inline constexpr std::string_view kInvariantBranchKey = "invariant 2";
// 3. Keys ascend along the chain: every key of a branch node lies below every key of the
//    next one, and so the leaves, branch by branch and entry by entry, hold every key of
//    the index in ascending order.
inline constexpr std::string_view kInvariantChainOrder = "invariant 3";
// 4. The key count equals the keys on the leaves the chain reaches (0 with no root).
inline constexpr std::string_view kInvariantKeyCount = "invariant 4";
// 5. A branch node of the chain has no entries only when it is the root and the chain's
//    only node: an index whose keys were all deleted.
inline constexpr std::string_view kInvariantNoEmptyBranch = "invariant 5";
// 6. Every root, head, link and pointer leads to a record from 2 to next node number - 1
//    within the file, and every such record is at most one of: a branch node of the chain,
//    a leaf, a free node, a free-record node, each reached once. A record that nothing
//    reaches holds no entries (a branch node a deletion took out of the chain).
inline constexpr std::string_view kInvariantOneUse = "invariant 6";
// 7. A record number is in at most one place: one leaf entry or one slot of a free-record
//    node, whatever its value (numbers a caller stored itself with code 5 included). One
//    the engine handed out (1 to next record number - 1) that is in neither is held by a
//    caller, as between the two halves of a key change.
inline constexpr std::string_view kInvariantRecordOnce = "invariant 7";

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
// Whether the image is long enough to hold the mark and holds it.
bool HasUpdateMark(codec::ConstBytes image);

// What a key change under way leaves in record 1 beside the mark: the record number being
// moved, its old and its new key (each K bytes, blank-filled).
struct ChangeNote {
  std::int32_t recordNumber = 0;
  std::string oldKey;
  std::string newKey;
};
// Writes the note after the mark; the image is the whole of record 1 for key width K.
void EncodeChangeNote(const ChangeNote& note, std::size_t keyWidth, codec::Bytes record);
// The note of a record 1 that carries the mark and a note; none otherwise (also when the
// image is too short to hold it).
std::optional<ChangeNote> DecodeChangeNote(codec::ConstBytes record, std::size_t keyWidth);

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
// working lists of a split or a rebalancing, and single entries on the move. The layout
// must outlive the list. Key and Slice view the list's own bytes: they last until the next
// Append, Insert or Erase, which may move them.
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

// Field access on the image of one index record through the layout. The view owns
// neither: the layout and the image must outlive it. Key and Entries view the image
// itself, so they show what is there when they are read: a key kept across SetKey,
// SetEntries, OpenGap or CloseGap may no longer be the entry's it was taken from (copy it
// into a std::string to keep it).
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
