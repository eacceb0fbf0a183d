// Removing a key, and keeping the index compact afterwards: a leaf that falls below 20
// entries is merged with its right-hand neighbour when the two hold at most 50, or else
// refilled from it to 50; a branch node below 20 is treated the same way with the next
// branch node of the chain.
#include <string>

#include "indexfile/index_engine.h"
#include "indexfile/index_keys.h"

namespace indexfile::detail {
namespace {

constexpr int kLowerBound = 20;
constexpr int kMergeLimit = 50;

// Puts the node on the free-node list; the caller writes it.
void FreeNode(Session& s, Node& node) {
  Session::Free(node);
  node.view.SetNextLink(s.header.freeNodeHead);
  s.header.freeNodeHead = node.number;
}

// After a branch node left the chain, the node now following its predecessor points back.
void RelinkFollower(Session& s, Node& predecessor) {
  const std::int32_t next = predecessor.view.NextLink();
  if (next <= 0) return;
  Node& follower = s.Follow(next, NodeKind::Branch);
  follower.view.SetPrevLink(predecessor.number);
  s.Write(follower);
}

// b holds the leaf as entry `at` (n entries); x is the branch node that followed b when
// the deletion began. Every node touched is written once with its final content, in the
// order leaf, b, x, neighbour: entries are on their new node before they leave their old
// one, and a node goes free only after the nodes that pointed to it.
void RebalanceLeaf(Session& s, Node& b, int at, int& n, std::int32_t& xLink, Node& leaf) {
  NodeView& bv = b.view;
  EntryList t(s.Layout());
  t.Append(bv.Entries(1, n));
  std::int32_t bNext = bv.NextLink();
  Node* x = nullptr;
  int q = 0;
  bool xLeft = false;
  bool xChanged = false;
  if (at == n || (n <= kLowerBound && xLink > 0)) {
    if (xLink <= 0) return;  // the last leaf of the index may stay small
    x = &s.Follow(xLink, NodeKind::Branch);
    q = x->view.Count();
    if (q == 0) {  // an empty branch node after b leaves the chain; what follows it stays
      bv.SetNextLink(x->view.NextLink());
      s.Write(b);
      xLink = bv.NextLink();
      RelinkFollower(s, b);
      return;
    }
    t.Append(x->view.Entries(1, q));
  }

  Node& neighbour = s.Follow(t.Pointer(at + 1), NodeKind::Leaf);
  EntryList e(s.Layout());
  const int c = leaf.view.Count();
  const int c2 = neighbour.view.Count();
  if (c2 == 0) {
    Session::Damaged("leaf " + std::to_string(neighbour.number) + " holds no keys but a branch entry points to it");
  }
  e.Append(leaf.view.Entries(1, c));
  e.Append(neighbour.view.Entries(1, c2));
  const int total = c + c2;
  int leafCount = kMergeLimit;
  if (total <= kMergeLimit) {
    FreeNode(s, neighbour);
    t.Erase(at + 1);
    if (at < n) {
      --n;
    } else {
      --q;
      x->view.SetEntries(t.Slice(n + 1, q));
      xChanged = true;
      if (q == 0) {
        bNext = x->view.NextLink();
        xLeft = true;
      }
    }
    leafCount = total;
  } else {
    neighbour.view.SetEntries(e.Slice(kMergeLimit + 1, total - kMergeLimit));
  }
  t.SetKey(at, e.Key(leafCount));
  leaf.view.SetEntries(e.Slice(1, leafCount));

  if (n < kLowerBound && x != nullptr) {
    const int sum = n + q;
    if (sum <= kMergeLimit) {
      bNext = x->view.NextLink();
      FreeNode(s, *x);
      n = sum;
      xLeft = true;
    } else {
      x->view.SetEntries(t.Slice(kMergeLimit + 1, sum - kMergeLimit));
      n = kMergeLimit;
    }
    xChanged = true;
  }
  bv.SetEntries(t.Slice(1, n));
  bv.SetNextLink(bNext);
  s.Write(leaf);
  s.Write(b);
  if (xChanged) s.Write(*x);
  s.Write(neighbour);
  xLink = bNext;
  if (xLeft) RelinkFollower(s, b);
}

}  // namespace

void DeleteKey(Session& s, std::string_view key, std::int32_t& recordNumber, std::int16_t& status,
               std::int16_t operation) {
  status = StatusNotFound;
  IndexHeader& h = s.header;
  const auto place = LocateLeaf(s, key);
  if (!place) return;
  Node& b = *place->branch;
  const int at = place->entry;
  int n = b.view.Count();
  std::int32_t xLink = b.view.NextLink();
  Node& leaf = s.Read(place->leaf, NodeKind::Leaf);
  NodeView& lv = leaf.view;
  const int old = lv.Count();
  int j = 1;
  while (j <= old && !KeysEqual(lv.Key(j), key)) ++j;
  if (j > old) return;

  recordNumber = lv.Pointer(j);
  --h.keyCount;
  lv.CloseGap(j, old);
  const int m = old - 1;
  lv.SetCount(m);

  if (m == 0 && at == n && xLink <= 0) {  // the last leaf of the index is empty: it goes
    const std::int32_t prev = b.view.PrevLink();
    if (n == 1 && prev != 0) {  // a last branch node left without entries leaves the chain
      if (b.number == h.rootNode) Session::Damaged("the root branch node has a previous link");
      Node& predecessor = s.Read(prev, NodeKind::Branch);
      if (predecessor.view.NextLink() != b.number) {
        Session::Damaged("branch node " + std::to_string(b.number) + " links back to " + std::to_string(prev) +
                         ", which does not lead to it");
      }
      predecessor.view.SetNextLink(b.view.NextLink());
      s.Write(predecessor);
    }
    b.view.SetCount(n - 1);
    s.Write(b);
    FreeNode(s, leaf);
    s.Write(leaf);
  } else {
    s.Write(leaf);
    if (m > 0 && j == old) {  // the leaf's highest key changed
      b.view.SetKey(at, lv.Key(m));
      s.Write(b);
    }
    if (m < kLowerBound) RebalanceLeaf(s, b, at, n, xLink, leaf);
  }
  if (operation == OpDelete) ReleaseRecordNumber(s, recordNumber);
  status = StatusOk;
}

}  // namespace indexfile::detail
