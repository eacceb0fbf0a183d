// Rebuilding a sound index from what a damaged one still holds: the keys of the leaves the
// chain reaches, then those of leaves it no longer reaches, each with its record number;
// both free lists made anew so that no record number in use is handed out again.
#include <algorithm>
#include <limits>
#include <map>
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
  explicit Rebuilder(IndexImage& image) : image_(image), h_(image.header), layout_(*image.layout) {
    claims_.assign(static_cast<std::size_t>(image.records + 1), Claim::None);
  }

  Rebuilt Run() {
    WalkChain();
    WalkFreeNodes();
    WalkFreeRecords();
    TakeUnreachedLeaves();
    Resolve();
    Lay();
    result_.nothingRecovered = result_.kept == 0 && (result_.dropped > 0 || lostLeaves_ || h_.keyCount > 0);
    return std::move(result_);
  }

 private:
  bool Unclaimed(std::int32_t r) const {
    return r >= 2 && r <= image_.records && claims_[static_cast<std::size_t>(r)] == Claim::None;
  }
  void Take(std::int32_t r, Claim claim) { claims_[static_cast<std::size_t>(r)] = claim; }

  // Every walk stops at a record outside the file or claimed already.
  void WalkChain() {
    for (std::int32_t b = h_.rootNode; Unclaimed(b); b = image_.Node(b).NextLink()) {
      Take(b, Claim::Branch);
      const NodeView v = image_.Node(b);
      if (v.Count() < 0 || v.Count() > NodeCapacity) continue;  // its leaves count as unreached
      for (int i = 1; i <= v.Count(); ++i) {
        const std::int32_t leaf = v.Pointer(i);
        if (!Unclaimed(leaf)) continue;
        Take(leaf, Claim::Leaf);
        const NodeView lv = image_.Node(leaf);
        if (lv.Count() < 0 || lv.Count() > NodeCapacity) {
          result_.notes.push_back("dropped: leaf " + N(leaf) + " counts " + N(lv.Count()) +
                                  " entries, so its keys cannot be read");
          lostLeaves_ = true;
          continue;
        }
        TakeEntries(lv, "leaf " + N(leaf));
      }
    }
  }

  void WalkFreeNodes() {
    for (std::int32_t f = h_.freeNodeHead; Unclaimed(f); f = image_.Node(f).NextLink()) Take(f, Claim::Free);
  }

  // The released numbers, newest first.
  void WalkFreeRecords() {
    for (std::int32_t f = h_.freeRecordListHead; Unclaimed(f); f = image_.Node(f).PrevLink()) {
      Take(f, Claim::FreeRecord);
      const NodeView v = image_.Node(f);
      if (v.Count() < 1 || v.Count() > FreeRecordCapacity) return;
      for (int j = v.Count(); j >= 1; --j) released_.push_back(v.Released(j));
    }
  }

  // A record no list reaches is taken for a leaf when it holds entries in ascending order
  // with record numbers, unless it is a branch node: one whose every entry names a node
  // that ends with the entry's key.
  void TakeUnreachedLeaves() {
    for (std::int32_t r = 2; r <= image_.records; ++r) {
      if (!Unclaimed(r)) continue;
      const NodeView v = image_.Node(r);
      if (LooksLikeLeaf(v) && !LooksLikeBranch(r, v)) TakeEntries(v, "leaf " + N(r) + ", which the chain does not reach");
    }
  }

  static bool LooksLikeLeaf(const NodeView& v) {
    if (v.Count() < 1 || v.Count() > NodeCapacity) return false;
    for (int j = 1; j <= v.Count(); ++j) {
      if (v.Pointer(j) < 1 || (j > 1 && CompareKeys(v.Key(j - 1), v.Key(j)) >= 0)) return false;
    }
    return true;
  }

  bool LooksLikeBranch(std::int32_t r, const NodeView& v) {
    for (int i = 1; i <= v.Count(); ++i) {
      const std::int32_t p = v.Pointer(i);
      if (p < 2 || p > image_.records || p == r) return false;
      const NodeView leaf = image_.Node(p);
      if (leaf.Count() < 1 || leaf.Count() > NodeCapacity || !KeysEqual(leaf.Key(leaf.Count()), v.Key(i))) return false;
    }
    return true;
  }

  void TakeEntries(const NodeView& v, const std::string& where) {
    for (int j = 1; j <= v.Count(); ++j) entries_.push_back({std::string(v.Key(j)), v.Pointer(j), where});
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
      if (e.record >= 1) {
        if (const auto it = byRecord.find(e.record); it != byRecord.end()) {
          Drop("conflict: record " + N(e.record) + " is under key " + Quoted(it->second->key) + " (" +
               it->second->where + ") and key " + Quoted(e.key) + " (" + e.where + "): " + Quoted(it->second->key) +
               " kept");
          continue;
        }
        byRecord[e.record] = &e;
      }
      kept_[e.key] = &e;
    }
    result_.kept = static_cast<std::int32_t>(kept_.size());
    for (const auto& [number, entry] : byRecord) nextRecord_ = std::max<std::int64_t>(nextRecord_, number + 1LL);
    std::set<std::int32_t> listed;
    for (auto it = released_.rbegin(); it != released_.rend(); ++it) {  // oldest first
      if (byRecord.count(*it) || !listed.insert(*it).second) continue;
      free_.push_back(*it);
      nextRecord_ = std::max<std::int64_t>(nextRecord_, *it + 1LL);
    }
  }

  void Drop(std::string note) {
    result_.notes.push_back(std::move(note));
    ++result_.dropped;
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
  bool lostLeaves_ = false;
  Rebuilt result_;
};

}  // namespace

Rebuilt RebuildImage(IndexImage& image) { return Rebuilder(image).Run(); }

}  // namespace indexfile::detail
