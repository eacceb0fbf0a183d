// The walk from the root along the branch chain to the leaf that covers a key, and the
// exact lookup of one key in that leaf.
#include <string>

#include "indexfile/index_engine.h"
#include "indexfile/index_keys.h"

namespace indexfile::detail {
namespace {

// The first entry whose key is at or above the key; count + 1 when there is none.
int FirstAtOrAbove(const NodeView& v, int count, std::string_view key) {
  int i = 1;
  while (i <= count && CompareKeys(v.Key(i), key) < 0) ++i;
  return i;
}

// The walk shared by lookup, deletion and insertion. For an insertion an emptied root
// takes a new, empty leaf, and a key above every key goes to the last leaf.
std::optional<LeafPlace> Walk(Session& s, std::string_view key, bool forInsert) {
  Node* b = &s.Follow(s.header.rootNode, NodeKind::Branch);
  for (;;) {
    NodeView& v = b->view;
    const int n = v.Count();
    if (n == 0) {
      if (b->number != s.header.rootNode || v.NextLink() > 0) {
        Session::Damaged("branch node " + std::to_string(b->number) + " in the chain has no entries");
      }
      if (!forInsert) return std::nullopt;
      const std::int32_t leaf = AllocateNode(s);
      s.Write(s.Fresh(leaf, NodeKind::Leaf));
      v.SetCount(1);
      v.SetKey(1, key);
      v.SetPointer(1, leaf);
      s.Write(*b);
      return LeafPlace{b, 1, leaf};
    }
    if (CompareKeys(key, v.Key(n)) > 0) {
      if (v.NextLink() > 0) {
        b = &s.Follow(v.NextLink(), NodeKind::Branch);
        continue;
      }
      if (!forInsert) return std::nullopt;
      return LeafPlace{b, n, v.Pointer(n)};
    }
    const int i = FirstAtOrAbove(v, n, key);
    return LeafPlace{b, i, v.Pointer(i)};
  }
}

}  // namespace

std::optional<LeafPlace> LocateLeaf(Session& s, std::string_view key) { return Walk(s, key, false); }

void FindKey(Session& s, std::string_view key, std::int32_t& recordNumber, std::int16_t& status) {
  status = StatusNotFound;
  const auto place = LocateLeaf(s, key);
  if (!place) return;
  const NodeView& leaf = s.Follow(place->leaf, NodeKind::Leaf).view;
  for (int j = 1, m = leaf.Count(); j <= m; ++j) {
    if (KeysEqual(leaf.Key(j), key)) {
      recordNumber = leaf.Pointer(j);
      status = StatusOk;
      return;
    }
  }
}

std::optional<LeafPlace> LocateForInsert(Session& s, std::string_view key) { return Walk(s, key, true); }

}  // namespace indexfile::detail
