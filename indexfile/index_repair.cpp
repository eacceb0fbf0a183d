// Rebuilding a sound index from what a damaged one still holds: the keys of the leaves the
// chain reaches, then those of leaves it no longer reaches, each with its record number;
// both free lists made anew so that no record number in use is handed out again.
//
// Records from the next node number on are leftovers of nodes no update took, unless the
// in-progress mark says an update was cut short: then they, and the nodes the header still
// lists as free, may hold leaves the cut update had taken, and their keys count too. A key
// change cut short is finished from the note it left beside the mark. Bytes a short file
// lacks are no content: an entry that would read past the end of the file is not kept.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "indexfile/index_image.h"
#include "indexfile/index_keys.h"

namespace indexfile::detail {
namespace {

std::string N(std::int64_t n) { return std::to_string(n); }
std::string Quoted(std::string_view key) { return "\"" + codec::ToUtf8(TrimmedKey(key)) + "\""; }

enum class Claim { None, Branch, Leaf, Free, FreeRecord };

struct Entry {
  std::string key;  // K bytes as stored
  std::int32_t record;
  std::string where;
};

// Orders keys as the index does (trimmed, byte by byte).
struct KeyOrder {
  bool operator()(const std::string& a, const std::string& b) const { return CompareKeys(a, b) < 0; }
};

class Rebuilder {
 public:
  explicit Rebuilder(IndexImage& image)
      : image_(image),
        h_(image.header),
        layout_(*image.layout),
        note_(DecodeChangeNote(std::span(image.bytes).first(layout_.recordLength), layout_.keyWidth)) {
    claims_.assign(static_cast<std::size_t>(image.records + 1), Claim::None);
    lastNode_ = h_.updateInProgress ? image.records
                                    : std::clamp<std::int64_t>(std::int64_t{h_.nextNodeNumber} - 1, 1, image.records);
  }

  Rebuilt Run() {
    WalkChain();
    WalkFreeNodes();
    WalkFreeRecords();
    TakeUnreachedLeaves();
    Resolve();
    CountUnreadKeys();
    Lay();
    result_.nothingRecovered = result_.kept == 0 && (result_.dropped > 0 || h_.keyCount > 0);
    return std::move(result_);
  }

 private:
  bool Unclaimed(std::int32_t r) const {
    return r >= 2 && r <= image_.records && claims_[static_cast<std::size_t>(r)] == Claim::None;
  }
  void Take(std::int32_t r, Claim claim) { claims_[static_cast<std::size_t>(r)] = claim; }

  // The bytes of record r the file holds.
  std::int64_t Held(std::int32_t r) const {
    const auto l = static_cast<std::int64_t>(layout_.recordLength);
    return std::clamp<std::int64_t>(image_.length - (r - 1) * l, 0, l);
  }
  // The entries of record r the file holds whole, of the count it gives.
  int HeldEntries(std::int32_t r, const NodeView& v) const {
    int j = 0;
    while (j < v.Count() && static_cast<std::int64_t>(layout_.PointerOffset(j + 1) + 4) <= Held(r)) ++j;
    return j;
  }

  // Every walk stops at a record outside the file or claimed already. A record of the
  // chain that is a leaf rather than a branch node (a root that names a leaf) ends it: its
  // keys and those of the leaves behind it are taken as unreached leaves.
  void WalkChain() {
    for (std::int32_t b = h_.rootNode; Unclaimed(b); b = image_.Node(b).NextLink()) {
      const NodeView v = image_.Node(b);
      if (LooksLikeLeaf(b, v) && !NamesLeaves(b, v)) break;
      Take(b, Claim::Branch);
      if (v.Count() < 0 || v.Count() > NodeCapacity) continue;  // its leaves count as unreached
      for (int i = 1; i <= HeldEntries(b, v); ++i) {
        const std::int32_t leaf = v.Pointer(i);
        if (leaf > image_.records || (leaf >= 2 && Held(leaf) < 2)) {
          result_.notes.push_back("dropped: leaf " + N(leaf) + " lies beyond the end of the file");
          ++unreadable_;
          continue;
        }
        if (!Unclaimed(leaf)) continue;
        Take(leaf, Claim::Leaf);
        const NodeView lv = image_.Node(leaf);
        if (lv.Count() < 0 || lv.Count() > NodeCapacity) {
          result_.notes.push_back("dropped: leaf " + N(leaf) + " counts " + N(lv.Count()) +
                                  " entries, so its keys cannot be read");
          ++unreadable_;
          continue;
        }
        TakeEntries(leaf, lv, "leaf " + N(leaf));
      }
    }
  }

  // The keys of the leaves that could not be read: those the header counts beyond the ones
  // kept and the ones named, and at least one a leaf.
  void CountUnreadKeys() {
    if (unreadable_ == 0) return;
    const std::int64_t unread = static_cast<std::int64_t>(h_.keyCount) - result_.kept - result_.dropped;
    result_.dropped += static_cast<std::int32_t>(std::clamp<std::int64_t>(unread, unreadable_, 1 << 30));
  }

  void WalkFreeNodes() {
    for (std::int32_t f = h_.freeNodeHead; Unclaimed(f); f = image_.Node(f).NextLink()) Take(f, Claim::Free);
  }

  // The released numbers, newest first. After a cut update a node of the list may have
  // become a leaf (the update used up its numbers and took it for a split): the walk ends
  // there and the leaf is taken as unreached. For key widths from 4 on no free-record node
  // the engine writes looks like a leaf.
  void WalkFreeRecords() {
    for (std::int32_t f = h_.freeRecordListHead; Unclaimed(f); f = image_.Node(f).PrevLink()) {
      const NodeView v = image_.Node(f);
      if (h_.updateInProgress && LooksLikeLeaf(f, v) && !LooksLikeBranch(f, v)) return;
      Take(f, Claim::FreeRecord);
      if (v.Count() < 1 || v.Count() > FreeRecordCapacity) return;
      for (int j = std::min<int>(v.Count(), HeldReleased(f)); j >= 1; --j) {
        if (v.Released(j) >= 1) released_.push_back(v.Released(j));
      }
    }
  }
  int HeldReleased(std::int32_t r) const { return static_cast<int>(std::max<std::int64_t>(Held(r) - 2, 0) / 4); }

  // A record up to the last node that no list reaches is taken for a leaf when it holds
  // entries in ascending order with record numbers, unless it is a branch node: one whose
  // every entry names a node that ends with the entry's key. After a cut update the nodes
  // on the free-node list are looked at too.
  void TakeUnreachedLeaves() {
    for (std::int32_t r = 2; r <= lastNode_; ++r) {
      const Claim claim = claims_[static_cast<std::size_t>(r)];
      if (claim != Claim::None && !(claim == Claim::Free && h_.updateInProgress)) continue;
      const NodeView v = image_.Node(r);
      if (LooksLikeLeaf(r, v) && !LooksLikeBranch(r, v)) {
        TakeEntries(r, v, "leaf " + N(r) + ", which the chain does not reach");
      }
    }
  }

  bool LooksLikeLeaf(std::int32_t r, const NodeView& v) const {
    if (v.Count() < 1 || v.Count() > NodeCapacity) return false;
    const int held = HeldEntries(r, v);
    for (int j = 1; j <= held; ++j) {
      if (v.Pointer(j) < 1 || (j > 1 && CompareKeys(v.Key(j - 1), v.Key(j)) >= 0)) return false;
    }
    return held > 0;
  }

  // Whether entry i names a node of the file that ends with the entry's key.
  bool NamesLeaf(std::int32_t r, const NodeView& v, int i) {
    const std::int32_t p = v.Pointer(i);
    if (p < 2 || p > image_.records || p == r) return false;
    const NodeView leaf = image_.Node(p);
    const int count = leaf.Count();
    return count >= 1 && count <= NodeCapacity && count <= HeldEntries(p, leaf) && KeysEqual(leaf.Key(count), v.Key(i));
  }
  bool LooksLikeBranch(std::int32_t r, const NodeView& v) {
    for (int i = 1; i <= v.Count(); ++i) {
      if (!NamesLeaf(r, v, i)) return false;
    }
    return true;
  }
  // Whether a record of the chain is a branch node, as far as its entries tell: at least
  // half of them name a node of the file that holds the entry's key, or whose keys all lie
  // below it (an update cut short, or a short file, leaves such entries). A leaf's entries
  // hold record numbers, mostly beyond the nodes of the file, and its keys are on no other
  // node.
  bool NamesLeaves(std::int32_t r, const NodeView& v) {
    const int held = HeldEntries(r, v);
    int naming = 0;
    for (int i = 1; i <= held; ++i) {
      const std::int32_t p = v.Pointer(i);
      if (p < 2 || p > image_.records || p == r) continue;
      const NodeView leaf = image_.Node(p);
      const int count = std::min<int>(leaf.Count(), HeldEntries(p, leaf));
      if (count < 1 || count > NodeCapacity) continue;
      bool names = CompareKeys(leaf.Key(count), v.Key(i)) < 0;
      for (int j = 1; j <= count && !names; ++j) names = KeysEqual(leaf.Key(j), v.Key(i));
      if (names) ++naming;
    }
    return 2 * naming >= held;
  }

  // The entries record r holds whole; the rest are dropped, named by their place.
  void TakeEntries(std::int32_t r, const NodeView& v, const std::string& where) {
    const int held = HeldEntries(r, v);
    for (int j = 1; j <= held; ++j) entries_.push_back({std::string(v.Key(j)), v.Pointer(j), where});
    if (held < v.Count()) {
      Drop("dropped: entries " + N(held + 1) + " to " + N(v.Count()) + " of " + where + " lie beyond the end of the file",
           v.Count() - held);
    }
  }

  // The first finding of a key, and of a record number, is kept: the chain's before the
  // unreached leaves', and along the chain in key order.
  void Resolve() {
    std::map<std::int32_t, const Entry*> byRecord;
    for (const Entry& e : entries_) {
      if (const auto it = kept_.find(e.key); it != kept_.end()) {
        if (it->second->record == e.record) continue;
        Drop("conflict: key " + Quoted(e.key) + " has record " + N(it->second->record) + " (" + it->second->where +
             ") and record " + N(e.record) + " (" + e.where + "): " + N(it->second->record) + " kept");
        continue;
      }
      if (const auto it = byRecord.find(e.record); it != byRecord.end()) {
        Drop("conflict: record " + N(e.record) + " is under key " + Quoted(it->second->key) + " (" +
             it->second->where + ") and key " + Quoted(e.key) + " (" + e.where + "): " + Quoted(it->second->key) +
             " kept");
        continue;
      }
      byRecord[e.record] = &e;
      kept_[e.key] = &e;
    }
    if (note_) FinishChange(byRecord);
    result_.kept = static_cast<std::int32_t>(kept_.size());
    for (const auto& [number, entry] : byRecord) nextRecord_ = std::max<std::int64_t>(nextRecord_, number + 1LL);
    std::set<std::int32_t> listed;
    for (auto it = released_.rbegin(); it != released_.rend(); ++it) {  // oldest first
      if (byRecord.count(*it) || !listed.insert(*it).second) continue;
      free_.push_back(*it);
      nextRecord_ = std::max<std::int64_t>(nextRecord_, *it + 1LL);
    }
  }

  void Drop(std::string note, int keys = 1) {
    result_.notes.push_back(std::move(note));
    result_.dropped += keys;
  }

  // A key change cut short: the record it moved is under its new key or its old one, or
  // under neither; then it goes under the new key, or back under the old one where the
  // new key is another record's.
  void FinishChange(std::map<std::int32_t, const Entry*>& byRecord) {
    const ChangeNote& c = *note_;
    if (byRecord.count(c.recordNumber)) return;
    const std::string moved = "the interrupted key change of record " + N(c.recordNumber);
    const auto newKey = kept_.find(c.newKey);
    const auto oldKey = kept_.find(c.oldKey);
    if (newKey == kept_.end()) {
      finished_ = Entry{c.newKey, c.recordNumber, moved};
      result_.notes.push_back("finished: " + moved + " from key " + Quoted(c.oldKey) + " to key " + Quoted(c.newKey));
    } else if (oldKey == kept_.end()) {
      finished_ = Entry{c.oldKey, c.recordNumber, moved};
      result_.notes.push_back("finished: " + moved + " put back under key " + Quoted(c.oldKey) + ", since key " +
                              Quoted(c.newKey) + " is record " + N(newKey->second->record) + "'s");
    } else {
      Drop("dropped: " + moved + ", since key " + Quoted(c.oldKey) + " is record " + N(oldKey->second->record) +
           "'s and key " + Quoted(c.newKey) + " record " + N(newKey->second->record) + "'s");
      return;
    }
    byRecord[c.recordNumber] = &*finished_;
    kept_[finished_->key] = &*finished_;
  }

  // Leaves of 60 keys under branch nodes of 60 leaves, as adding the keys in ascending
  // order lays them out; then the free-record nodes, oldest first.
  void Lay() {
    const int keys = static_cast<int>(kept_.size());
    const int leaves = (keys + NodeCapacity - 1) / NodeCapacity;
    const int branches = std::max((leaves + NodeCapacity - 1) / NodeCapacity, h_.rootNode > 0 ? 1 : 0);
    const int freeNodes = (static_cast<int>(free_.size()) + FreeRecordCapacity - 1) / FreeRecordCapacity;
    const std::size_t l = layout_.recordLength;
    result_.bytes.assign(l * static_cast<std::size_t>(1 + branches + leaves + freeNodes), 0);
    auto node = [&](std::int32_t r) {
      return NodeView(layout_, std::span(result_.bytes).subspan(l * static_cast<std::size_t>(r - 1), l));
    };
    const std::int32_t firstLeaf = 2 + branches;

    auto key = kept_.begin();
    for (int i = 0; i < leaves; ++i) {
      NodeView leaf = node(firstLeaf + i);
      const int count = std::min(NodeCapacity, keys - i * NodeCapacity);
      for (int j = 1; j <= count; ++j, ++key) {
        leaf.SetKey(j, key->second->key);
        leaf.SetPointer(j, key->second->record);
      }
      leaf.SetCount(count);
      NodeView branch = node(2 + i / NodeCapacity);
      const int at = i % NodeCapacity + 1;
      branch.SetKey(at, leaf.Key(count));
      branch.SetPointer(at, firstLeaf + i);
      branch.SetCount(at);
    }
    for (int b = 0; b < branches; ++b) {
      NodeView branch = node(2 + b);
      branch.SetPrevLink(b > 0 ? 1 + b : 0);
      branch.SetNextLink(b + 1 < branches ? 3 + b : 0);
    }
    const std::int32_t firstFree = firstLeaf + leaves;
    for (int f = 0; f < freeNodes; ++f) {
      NodeView v = node(firstFree + f);
      const int count = std::min(FreeRecordCapacity, static_cast<int>(free_.size()) - f * FreeRecordCapacity);
      for (int j = 1; j <= count; ++j) v.SetReleased(j, free_[static_cast<std::size_t>(f * FreeRecordCapacity + j - 1)]);
      v.SetCount(count);
      v.SetPrevLink(f > 0 ? firstFree + f - 1 : 0);
    }

    IndexHeader h = h_;
    h.rootNode = branches > 0 ? 2 : 0;
    h.freeNodeHead = 0;
    h.nextNodeNumber = firstFree + freeNodes;
    h.keyCount = keys;
    h.freeRecordListHead = freeNodes > 0 ? firstFree + freeNodes - 1 : 0;
    h.nextRecordNumber = static_cast<std::int32_t>(std::min<std::int64_t>(nextRecord_, std::numeric_limits<std::int32_t>::max()));
    h.updateInProgress = false;
    EncodeHeader(h, std::span(result_.bytes).first(l));
  }

  IndexImage& image_;
  const IndexHeader& h_;
  const NodeLayout& layout_;
  std::vector<Claim> claims_;
  std::vector<Entry> entries_;
  std::vector<std::int32_t> released_;
  std::map<std::string, const Entry*, KeyOrder> kept_;
  std::vector<std::int32_t> free_;
  std::int64_t nextRecord_ = std::max(h_.nextRecordNumber, 1);
  const std::optional<ChangeNote> note_;
  std::optional<Entry> finished_;  // the record of a cut key change, under the key repair gave it
  std::int64_t lastNode_ = 1;
  int unreadable_ = 0;  // leaves the chain names whose keys cannot be read
  Rebuilt result_;
};

}  // namespace

Rebuilt RebuildImage(IndexImage& image) { return Rebuilder(image).Run(); }

}  // namespace indexfile::detail
