// Adding a key: the first nodes of a new index, the insertion into the covering leaf, the
// split of a full leaf into 30 and 31 entries, and the overflow of a full branch node,
// which passes its last entry on along the chain instead of splitting.
#include <limits>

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

// Inserts the entry at position `at` of a node that has room for it, and writes the node.
void InsertWithRoom(Session& s, Node& node, int at, const EntryList& e) {
  NodeView& v = node.view;
  const int c = v.Count();
  v.OpenGap(at, c);
  PutEntry(v, at, e);
  v.SetCount(c + 1);
  s.Write(node);
}

// A new branch node at the end of the chain holding one entry.
void AppendBranch(Session& s, Node& last, const EntryList& entry) {
  Node& fresh = s.Fresh(AllocateNode(s), NodeKind::Branch);
  fresh.view.SetCount(1);
  PutEntry(fresh.view, 1, entry);
  fresh.view.SetPrevLink(last.number);
  s.Write(fresh);
  last.view.SetNextLink(fresh.number);
  s.Write(last);
}

// Inserts the pair at position `at` of branch node b; a full node passes its last entry
// on to the next branch node as that node's first entry, and so on along the chain.
void InsertIntoBranch(Session& s, Node& b, int at, const EntryList& pair) {
  NodeView& v = b.view;
  if (v.Count() < NodeCapacity) {
    InsertWithRoom(s, b, at, pair);
    return;
  }
  EntryList overflow(s.Layout());
  if (at > NodeCapacity) {
    overflow = pair;
  } else {
    overflow.Append(v.Entries(NodeCapacity, 1));
    v.OpenGap(at, NodeCapacity - 1);
    PutEntry(v, at, pair);
  }
  s.Write(b);
  Node* last = &b;
  while (last->view.NextLink() > 0) {
    Node& next = s.Follow(last->view.NextLink(), NodeKind::Branch);
    NodeView& nv = next.view;
    const int count = nv.Count();
    EntryList carried(s.Layout());
    if (count == NodeCapacity) carried.Append(nv.Entries(NodeCapacity, 1));
    nv.OpenGap(1, count);
    PutEntry(nv, 1, overflow);
    s.Write(next);
    if (count < NodeCapacity) {
      nv.SetCount(count + 1);
      return;
    }
    overflow = carried;
    last = &next;
  }
  AppendBranch(s, *last, overflow);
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
    InsertWithRoom(s, l, i, entry);
    return;
  }
  // Split: of the 61 entries the old leaf keeps 30 and a new leaf takes 31.
  EntryList sequence(s.Layout());
  sequence.Append(lv.Entries(1, n));
  sequence.Insert(i, entry.Slice(1, 1));
  constexpr int kKept = 30;
  lv.SetEntries(sequence.Slice(1, kKept));
  s.Write(l);
  Node& m = s.Fresh(AllocateNode(s), NodeKind::Leaf);
  m.view.SetEntries(sequence.Slice(kKept + 1, NodeCapacity + 1 - kKept));
  s.Write(m);
  b.view.SetKey(place.entry, sequence.Key(kKept));
  InsertIntoBranch(s, b, place.entry + 1, OneEntry(s.Layout(), sequence.Key(NodeCapacity + 1), m.number));
}

}  // namespace indexfile::detail
