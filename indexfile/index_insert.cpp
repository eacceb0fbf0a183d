// Adding a key: the first nodes of a new index, the insertion into the covering leaf, the
// split of a full leaf into 30 and 31 entries, and the overflow of a full branch node,
// which passes its last entry on along the chain instead of splitting.
#include <limits>
#include <vector>

#include "indexfile/index_engine.h"
#include "indexfile/index_keys.h"

namespace indexfile::detail {
namespace {

EntryList OneEntry(const NodeLayout& layout, std::string_view key, std::int32_t pointer) {
  EntryList e(layout);
  e.Append(key, pointer);
  return e;
}

void PutEntry(NodeView& v, int i, const EntryList& e) {
  v.SetKey(i, e.Key(1));
  v.SetPointer(i, e.Pointer(1));
}

// Inserts the entry at position `at` of a node that has room for it.
void InsertWithRoom(NodeView& v, int at, const EntryList& e) {
  const int c = v.Count();
  v.OpenGap(at, c);
  PutEntry(v, at, e);
  v.SetCount(c + 1);
}

// Inserts the pair at position `at` of branch node b; a full node passes its last entry
// on to the next branch node as that node's first entry, and so on along the chain, and
// a new branch node ends the chain when the last one was full. The nodes are written from
// the last one changed back to b: an entry is on its new node before it leaves its old
// one, and a new last node is there before the link to it.
void InsertIntoBranch(Session& s, Node& b, int at, const EntryList& pair) {
  std::vector<Node*> changed{&b};
  EntryList entry = pair;
  int position = at;
  for (Node* node = &b;;) {
    NodeView& v = node->view;
    if (v.Count() < NodeCapacity) {
      InsertWithRoom(v, position, entry);
      break;
    }
    EntryList overflow(s.Layout());
    if (position > NodeCapacity) {
      overflow = entry;
    } else {
      overflow.Append(v.Entries(NodeCapacity, 1));
      v.OpenGap(position, NodeCapacity - 1);
      PutEntry(v, position, entry);
    }
    if (v.NextLink() <= 0) {
      Node& fresh = s.Fresh(AllocateNode(s), NodeKind::Branch);
      fresh.view.SetCount(1);
      PutEntry(fresh.view, 1, overflow);
      fresh.view.SetPrevLink(node->number);
      v.SetNextLink(fresh.number);
      changed.push_back(&fresh);
      break;
    }
    node = &s.Follow(v.NextLink(), NodeKind::Branch);
    changed.push_back(node);
    entry = overflow;
    position = 1;
  }
  for (auto it = changed.rbegin(); it != changed.rend(); ++it) s.Write(**it);
}

}  // namespace

void AddKey(Session& s, std::string_view key, std::int32_t& recordNumber, std::int16_t& status,
            std::int16_t operation) {
  IndexHeader& h = s.header;
  if (h.rootNode == 0) {
    Node& leaf = s.Fresh(AllocateNode(s), NodeKind::Leaf);
    recordNumber = AllocateRecordNumber(s);
    leaf.view.SetCount(1);
    leaf.view.SetKey(1, key);
    leaf.view.SetPointer(1, recordNumber);
    s.Write(leaf);
    Node& root = s.Fresh(AllocateNode(s), NodeKind::Branch);
    root.view.SetCount(1);
    root.view.SetKey(1, key);
    root.view.SetPointer(1, leaf.number);
    s.Write(root);
    h.rootNode = root.number;
    status = StatusOk;
  } else {
    const auto place = LocateForInsert(s, key);
    InsertIntoLeaf(s, key, *place, recordNumber, status, operation);
  }
  if (status != StatusOk) return;
  if (h.keyCount == std::numeric_limits<std::int32_t>::max()) Session::Damaged("the key count has reached its limit");
  ++h.keyCount;
}

void InsertIntoLeaf(Session& s, std::string_view key, const LeafPlace& place, std::int32_t& recordNumber,
                    std::int16_t& status, std::int16_t operation) {
  Node& l = s.Read(place.leaf, NodeKind::Leaf);
  Node& b = *place.branch;
  NodeView& lv = l.view;
  const int n = lv.Count();
  int i = 1;
  while (i <= n && CompareKeys(lv.Key(i), key) < 0) ++i;
  if (i <= n && lv.Key(i) == key) {
    status = StatusDuplicate;
    recordNumber = lv.Pointer(i);
    return;
  }
  if (operation != OpAddWithRecord) recordNumber = AllocateRecordNumber(s);
  status = StatusOk;
  const EntryList entry = OneEntry(s.Layout(), key, recordNumber);

  if (i > n && n < NodeCapacity) {  // above every key of the leaf: the branch key follows it
    PutEntry(lv, n + 1, entry);
    lv.SetCount(n + 1);
    s.Write(l);
    b.view.SetKey(place.entry, key);
    s.Write(b);
    return;
  }
  if (i > n) {  // the last leaf is full: the key starts a new leaf after it
    Node& m = s.Fresh(AllocateNode(s), NodeKind::Leaf);
    m.view.SetCount(1);
    PutEntry(m.view, 1, entry);
    s.Write(m);
    InsertIntoBranch(s, b, place.entry + 1, OneEntry(s.Layout(), key, m.number));
    return;
  }
  if (n < NodeCapacity) {
    InsertWithRoom(lv, i, entry);
    s.Write(l);
    return;
  }
  // Split: of the 61 entries the old leaf keeps 30 and a new leaf takes 31. The new leaf
  // is written first and the old one last, after the branch nodes that now lead to both.
  EntryList sequence(s.Layout());
  sequence.Append(lv.Entries(1, n));
  sequence.Insert(i, entry.Slice(1, 1));
  constexpr int kKept = 30;
  lv.SetEntries(sequence.Slice(1, kKept));
  Node& m = s.Fresh(AllocateNode(s), NodeKind::Leaf);
  m.view.SetEntries(sequence.Slice(kKept + 1, NodeCapacity + 1 - kKept));
  s.Write(m);
  b.view.SetKey(place.entry, sequence.Key(kKept));
  InsertIntoBranch(s, b, place.entry + 1, OneEntry(s.Layout(), sequence.Key(NodeCapacity + 1), m.number));
  s.Write(l);
}

}  // namespace indexfile::detail
