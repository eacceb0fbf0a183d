/*
 * Exercises key comparison, node layout, allocation, insertion, lookup, deletion and the answer to
 * damage on an index held in memory. Where a test gives a plan, it lists leaf sizes branch node by
 * branch node; the index then holds keys 10, 20, 30 and so on, with record numbers 1, 2, 3. An
 * operation runs through MemoryIndex, and the resulting leaf sizes, header fields and integrity
 * check are compared with values worked out by hand. The allocation test works on a Session
 * directly and sets the header fields itself.
 */
#include <gtest/gtest.h>

#include "indexfile/index_engine.h"
#include "indexfile/index_test_support.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

using testing::KeyOf;
using testing::MemoryIndex;
using Shape = std::vector<std::vector<int>>;

// A run of equal leaves for a plan: Times(3, 20) is {20, 20, 20}.
std::vector<int> Times(int count, int size) { return std::vector<int>(static_cast<std::size_t>(count), size); }

// Strings several runs together into the leaf sizes of one branch node.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The leaf sizes branch node by branch node along the chain.
Shape ShapeOf(MemoryIndex& index) {
  Shape shape;
  // The limit of 1000 branch nodes ends the walk when a faulty chain runs in a circle, so a test
  // fails instead of hanging.
  for (std::int32_t b = index.Header().rootNode; b > 0 && shape.size() < 1000;) {
    auto node = index.NodeAt(b);
    std::vector<int> leaves;
    // Sizes are read from the leaves themselves; an empty branch node gives an empty list and so
    // still shows in the shape.
    for (int i = 1; i <= node.View().Count(); ++i) leaves.push_back(index.NodeAt(node.View().Pointer(i)).View().Count());
    shape.push_back(leaves);
    b = node.View().NextLink();
  }
  return shape;
}

// The chain's branch node numbers in order.
std::vector<std::int32_t> Chain(MemoryIndex& index) {
  std::vector<std::int32_t> chain;
  for (std::int32_t b = index.Header().rootNode; b > 0 && chain.size() < 1000; b = index.NodeAt(b).View().NextLink()) {
    chain.push_back(b);
  }
  return chain;
}

// In an index built from a plan this is also the highest record number, since key number k has
// record number k.
int TotalKeys(const std::vector<std::vector<int>>& plan) {
  int total = 0;
  for (const auto& branch : plan) {
    for (const int leaf : branch) total += leaf;
  }
  return total;
}

// Trailing blanks do not count but leading ones do: " A" sorts below "A". The bytes above 0x7F
// catch a signed comparison, which would put "\xA1" below "z".
TEST(IndexKeys, CompareTrimmedAsUnsignedBytes) {
  struct Case {
    std::string a, b;
    int expected;
  } cases[] = {
      {"AB", "AB  ", 0},   {"AB", "AB1", -1},  {"AB1", "AB", 1},      {"", "   ", 0},
      {" A", "A", -1},     {"\xA1", "z", 1},   {"\xA1\xA2", "\xA1", 1}, {"A\xFF", "A\x01", 1},
      {"ABC ", "ABC", 0},  {"AB C", "AB", 1},
  };
  for (const auto& c : cases) {
    // Only the sign of the result matters, so it is folded to -1, 0 or 1.
    const int got = detail::CompareKeys(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

// An entry takes K + 4 bytes and the entries start after 2 bytes. For K = 10 that makes 2 + 60 *
// 14 = 842 for the next link, 846 for the previous link and 850 for the record.
TEST(IndexLayout, RecordLengthAndLinksForEveryKeyWidth) {
  struct Case {
    int k;
    std::size_t length, next, prev;
  } cases[] = {{1, 310, 302, 306}, {10, 850, 842, 846}, {541, 32710, 32702, 32706}};
  for (const auto& c : cases) {
    detail::NodeLayout layout(c.k);
    EXPECT_EQ(layout.recordLength, c.length) << "K=" << c.k;
    EXPECT_EQ(layout.NextLinkOffset(), c.next) << "K=" << c.k;
    EXPECT_EQ(layout.PrevLinkOffset(), c.prev) << "K=" << c.k;
    EXPECT_EQ(layout.EntryOffset(60) + layout.entrySize, layout.NextLinkOffset()) << "K=" << c.k;
    // The 76th released number would start where the 75th ends, so this shows that 75 numbers fit
    // before the links. The narrowest key is the tight case, with its next link at 302.
    EXPECT_LE(detail::NodeLayout::ReleasedOffset(76), layout.NextLinkOffset()) << "K=" << c.k;
  }
}

// A free-record node holds 75 numbers. The 76th release therefore opens a second node that links
// back to the first, and allocation starts from that newer node.
TEST(IndexAllocation, SeventySixReleasesUseTwoNodesAndComeBackNewestFirst) {
  MemoryIndex index(10);
  {
    // The inner block ends this session before the nodes are read back from the store.
    detail::Session s(index.Store());
    s.ReadHeader();
    for (int r = 1; r <= 76; ++r) detail::ReleaseRecordNumber(s, 100 + r);
    ASSERT_TRUE(s.Commit());
  }
  // The header is the caller's to write; here the nodes tell the story.
  auto first = index.NodeAt(2);
  auto second = index.NodeAt(3);
  EXPECT_EQ(first.View().Count(), 75);
  EXPECT_EQ(first.View().Released(75), 175);
  EXPECT_EQ(first.View().PrevLink(), 0);
  EXPECT_EQ(second.View().Count(), 1);
  EXPECT_EQ(second.View().Released(1), 176);
  EXPECT_EQ(second.View().PrevLink(), 2);

  detail::Session s(index.Store());
  s.ReadHeader();
  // The first session's header was never written, so the state it ended with is set by hand: node
  // 3 heads the list, and nodes 2 and 3 are in use.
  s.header.freeRecordListHead = 3;
  s.header.nextNodeNumber = 4;
  s.header.nextRecordNumber = 200;
  // Taking 176 empties node 3. The list head falls back to node 2, and node 3 moves to the
  // free-node list.
  EXPECT_EQ(detail::AllocateRecordNumber(s), 176);
  EXPECT_EQ(s.header.freeRecordListHead, 2);
  EXPECT_EQ(s.header.freeNodeHead, 3);
  EXPECT_EQ(detail::AllocateRecordNumber(s), 175);
  // The freed node is used before a new number is drawn; once the list is empty, the next node
  // number 4 is given out.
  EXPECT_EQ(detail::AllocateNode(s), 3);
  EXPECT_EQ(detail::AllocateNode(s), 4);
}

// The first key gets record number 1 even under OpAddWithRecord: the caller's 77 is not used.
TEST(IndexInsert, FirstKeyOfANewIndexWhateverTheCode) {
  for (const std::int16_t code : {OpAdd, OpAddWithRecord}) {
    MemoryIndex index(10);
    const auto r = index.Run(code, "FIRST", 77);
    EXPECT_EQ(r.status, StatusOk) << code;
    EXPECT_EQ(r.recordNumber, 1) << code;
    const IndexHeader h = index.Header();
    // The leaf is allocated before the branch node, so the leaf is node 2 and the root node 3.
    EXPECT_EQ(h.rootNode, 3) << code;
    EXPECT_EQ(h.keyCount, 1) << code;
    EXPECT_EQ(h.nextNodeNumber, 4) << code;
    EXPECT_EQ(h.nextRecordNumber, 2) << code;
    EXPECT_EQ(index.NodeAt(3).View().Pointer(1), 2) << code;
    EXPECT_EQ(index.NodeAt(2).View().Pointer(1), 1) << code;
    EXPECT_TRUE(index.Check().empty()) << code;
  }
}

// A key above the highest of a full last leaf does not split it. The 60 entries stay together and
// the new key opens a leaf of its own, which keeps leaves full under ascending input.
TEST(IndexInsert, AscendingKeysFillTheLeafAndTheSixtyFirstStartsANewOne) {
  MemoryIndex index(10);
  for (int i = 1; i <= 61; ++i) ASSERT_EQ(index.Add(KeyOf(i)).status, StatusOk) << i;
  EXPECT_EQ(ShapeOf(index), (Shape{{60, 1}}));
  // Node 3 is the root here; its second entry must carry the only key of the new leaf.
  EXPECT_EQ(detail::TrimmedKey(index.NodeAt(3).View().Key(2)), KeyOf(61));
  EXPECT_TRUE(index.Check().empty());
}

TEST(IndexInsert, AKeyBelowTheHighestOfAFullLeafSplitsItThirtyAndThirtyOne) {
  MemoryIndex index(10, {{60}});
  // 15 falls between 10 and 20, so the 61 entries run 10, 15, 20 and so on; from the third on,
  // entry n has key 10 * (n - 1), which gives 290 for the 30th.
  ASSERT_EQ(index.Add(KeyOf(15)).status, StatusOk);
  EXPECT_EQ(ShapeOf(index), (Shape{{30, 31}}));
  auto root = index.NodeAt(index.Header().rootNode);
  EXPECT_EQ(detail::TrimmedKey(root.View().Key(1)), KeyOf(290));  // the 30th of the 61 entries
  EXPECT_EQ(detail::TrimmedKey(root.View().Key(2)), KeyOf(600));
  // The upper half moves to the newly allocated node and the lower half keeps its place.
  EXPECT_EQ(root.View().Pointer(2), index.Header().nextNodeNumber - 1);
  EXPECT_TRUE(index.Check().empty());
}

// A full branch node keeps its first 60 entries and hands the last one on to the next. In the
// first case the split makes 61 entries: 30, 31 and 58 leaves of 60 stay, and one leaf of 60
// starts a new node. With three full nodes each passes one entry along. Key 36005 lies above the
// last key, 36000, so it opens a leaf instead of splitting one.
TEST(IndexInsert, BranchOverflowRunsAlongTheChain) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> plan;
    int key;
    Shape expected;
  } cases[] = {
      {"split in the only, full branch node", {Times(60, 60)}, 15, {Join({{30, 31}, Times(58, 60)}), {60}}},
      {"new leaf after a full last branch node", {Times(60, 60)}, 36005, {Times(60, 60), {1}}},
      {"split passing through three full branch nodes",
       {Times(60, 60), Times(60, 60), Times(60, 60)},
       15,
       {Join({{30, 31}, Times(58, 60)}), Times(60, 60), Times(60, 60), {60}}},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, c.plan);
    const auto chainBefore = Chain(index);
    ASSERT_EQ(index.Add(KeyOf(c.key)).status, StatusOk) << c.name;
    EXPECT_EQ(ShapeOf(index), c.expected) << c.name;
    const auto chain = Chain(index);
    // Must hold before the comparison below, which reads as many elements of chain as chainBefore
    // has.
    ASSERT_EQ(chain.size(), chainBefore.size() + 1) << c.name;
    // The old nodes keep their numbers and order; the one new node stands at the end.
    EXPECT_TRUE(std::equal(chainBefore.begin(), chainBefore.end(), chain.begin())) << c.name;
    EXPECT_EQ(index.NodeAt(chain.back()).View().PrevLink(), chainBefore.back()) << c.name;
    EXPECT_EQ(index.Find(KeyOf(c.key)).status, StatusOk) << c.name;
    EXPECT_EQ(index.Header().keyCount, TotalKeys(c.plan) + 1) << c.name;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << c.name;
  }
}

TEST(IndexInsert, ADuplicateGivesTheStoredRecordNumberAndWritesNothing) {
  MemoryIndex index(10, {{5}});
  // The key with the tab has to come last: it is really added, and after it the index would no
  // longer hold the five keys the checks expect.
  for (const char* key : {"000030", "000030    ", "000030\t"}) {
    index.Store().writes = 0;
    const auto r = index.Add(key);
    // Only blanks are trimmed, so a trailing tab makes another key.
    if (std::string_view(key).back() == '\t') {  // a different key
      EXPECT_EQ(r.status, StatusOk) << key;
      continue;
    }
    EXPECT_EQ(r.status, StatusDuplicate) << key;
    EXPECT_EQ(r.recordNumber, 3) << key;
    // The duplicate is found before anything changes, so not even the header is written.
    EXPECT_EQ(index.Store().writes, 0) << key;
    EXPECT_EQ(index.Header().keyCount, 5) << key;
  }
}

// Adding cuts the key to 4 bytes, so "ABCDXY" meets the stored "ABCD". Looking up does not cut:
// "ABCDEF" is compared in full and not found, while trailing blanks make no difference.
TEST(IndexInsert, AnAddedKeyIsCutToTheKeyWidth) {
  MemoryIndex index(4);
  EXPECT_EQ(index.Add("ABCDEF").status, StatusOk);
  EXPECT_EQ(index.Add("ABCDXY").status, StatusDuplicate);
  EXPECT_EQ(index.Find("ABCD").status, StatusOk);
  EXPECT_EQ(index.Find("ABCDEF").status, StatusNotFound);
  EXPECT_EQ(index.Find("ABCD  ").status, StatusOk);
}

TEST(IndexFind, TrimmedComparisonAndTheCoveringLeafOnly) {
  // Leaves end at 300, 600 and 900. 305 is covered by the second leaf but missing from it; 901
  // lies beyond the last key, so the walk finds no leaf at all.
  MemoryIndex index(6, {{30, 30}, {30}});
  struct Case {
    std::string key;
    std::int16_t status;
    std::int32_t record;
  } cases[] = {
      {KeyOf(10), StatusOk, 1},         {KeyOf(10) + "   ", StatusOk, 1}, {" " + KeyOf(10), StatusNotFound, 0},
      {KeyOf(10) + "X", StatusNotFound, 0}, {KeyOf(300), StatusOk, 30},   {KeyOf(305), StatusNotFound, 0},
      {KeyOf(900), StatusOk, 90},       {KeyOf(901), StatusNotFound, 0}, {"", StatusNotFound, 0},
  };
  for (const auto& c : cases) {
    const auto r = index.Find(c.key);
    EXPECT_EQ(r.status, c.status) << '"' << c.key << '"';
    EXPECT_EQ(r.recordNumber, c.record) << '"' << c.key << '"';
  }
  // Lookups leave the store alone, the failed ones included.
  EXPECT_EQ(index.Store().writes, 0);
}

struct DeleteCase {
  const char* name;
  std::vector<std::vector<int>> plan;
  // Also the record number the deletion must return, since the plan numbers keys in order.
  int key;  // the key number deleted: KeyOf(10 * key)
  Shape expected;
};

// The bounds are tried from both sides. 19 + 31 = 50 still merges, while 19 + 32 = 51 leaves 50
// and 1. For branch nodes, the leaf merge first leaves 19 entries: with a next of 25 the sum 44
// merges, and with a next of 40 the sum 59 splits into 50 and 9. In the last two cases the branch
// node has 10 or 25 entries; only the one below 20 goes on to merge with the emptied node and free
// it.
TEST(IndexDelete, MergeRefillAndTheLastLeaf) {
  const DeleteCase cases[] = {
      {"highest key of a leaf", {{30, 30, 30}}, 30, {{29, 30, 30}}},
      {"19 and 31 merge", {{20, 31, 40}}, 1, {{50, 40}}},
      {"19 and 32 refill to 50", {{20, 32, 40}}, 1, {{50, 1, 40}}},
      {"a non-last leaf emptied merges", {{1, 40, 30}}, 1, {{40, 30}}},
      {"a non-last leaf emptied is refilled", {{1, 55, 30}}, 1, {{50, 5, 30}}},
      {"the last leaf shrinks freely", {{30, 30, 5}}, 62, {{30, 30, 4}}},
      {"the last leaf's last key", {{30, 30, 1}}, 61, {{30, 30}}},
      {"a last branch node left empty leaves the chain", {{30, 30}, {1}}, 61, {{30, 30}}},
      {"branch node merges with a next of 25",
       {Times(20, 20), Times(25, 30), Times(5, 30)},
       1,
       {Join({{39}, Times(18, 20), Times(25, 30)}), Times(5, 30)}},
      {"branch node refilled from a next of 40",
       {Times(20, 20), Times(40, 30), Times(5, 30)},
       1,
       {Join({{39}, Times(18, 20), Times(31, 30)}), Times(9, 30), Times(5, 30)}},
      {"neighbour in the next branch node, which empties and is freed",
       {Join({Times(9, 30), {20}}), {31}, {30}},
       271,
       {Join({Times(9, 30), {50}}), {30}}},
      {"neighbour in the next branch node, which empties and is detached",
       {Join({Times(24, 30), {20}}), {31}, {30}},
       721,
       {Join({Times(24, 30), {50}}), {30}}},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, c.plan);
    const int total = TotalKeys(c.plan);
    const auto r = index.Delete(KeyOf(10 * c.key));
    ASSERT_EQ(r.status, StatusOk) << c.name;
    EXPECT_EQ(r.recordNumber, c.key) << c.name;
    EXPECT_EQ(ShapeOf(index), c.expected) << c.name;
    EXPECT_EQ(index.Header().keyCount, total - 1) << c.name;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << c.name;
    // Every other key must still be found with its own record number: moving entries between nodes
    // may not lose, repeat or mix up a pair.
    for (int k = 1; k <= total; ++k) {
      const auto found = index.Find(KeyOf(10 * k));
      EXPECT_EQ(found.status, k == c.key ? StatusNotFound : StatusOk) << c.name << " key " << k;
      if (k != c.key) {
        EXPECT_EQ(found.recordNumber, k) << c.name << " key " << k;
      }
    }
    // Branch nodes may have left the chain, so the links back are checked along the whole of it;
    // the first node has none.
    const auto chain = Chain(index);
    for (std::size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(index.NodeAt(chain[i]).View().PrevLink(), i == 0 ? 0 : chain[i - 1]) << c.name;
    }
  }
}

// 19 + 31 merges leaf 4 into leaf 3 and frees node 4. Releasing record number 1 comes after that
// and needs a node to hold it, so it takes node 4 at once: the free-node list is empty again and
// the next node number stays 6.
TEST(IndexDelete, AFreedNodeIsTheNextOneHandedOut) {
  MemoryIndex index(6, {{20, 31, 40}});  // branch 2, leaves 3 4 5
  ASSERT_EQ(index.Delete(KeyOf(10)).status, StatusOk);
  const IndexHeader h = index.Header();
  EXPECT_EQ(h.freeRecordListHead, 4);  // the merged neighbour now keeps the released number
  EXPECT_EQ(h.freeNodeHead, 0);
  EXPECT_EQ(h.nextNodeNumber, 6);
  auto node = index.NodeAt(4);
  EXPECT_EQ(node.View().Count(), 1);
  EXPECT_EQ(node.View().Released(1), 1);
}

TEST(IndexDelete, ReleasedNumbersComeBackOnlyForCodeThree) {
  MemoryIndex index(6, {{30}});
  // Keep removes the key without releasing its number, so 5 is neither in a leaf nor on the
  // free-record list.
  ASSERT_EQ(index.Keep(KeyOf(50)).recordNumber, 5);
  ASSERT_EQ(index.Delete(KeyOf(70)).recordNumber, 7);
  EXPECT_EQ(index.Add("NEW1").recordNumber, 7);
  // The one released number is used up, so the next new one follows the 30 of the plan.
  EXPECT_EQ(index.Add("NEW2").recordNumber, 31);
  std::vector<std::int32_t> unaccounted;
  EXPECT_TRUE(index.Check(&unaccounted).empty());
  // Being unaccounted for is reported apart from the problems: the index still counts as sound.
  EXPECT_EQ(unaccounted, std::vector<std::int32_t>{5});
  // Storing 5 again by the caller's choice accounts for it once more.
  EXPECT_EQ(index.Run(OpAddWithRecord, "NEW3", 5).recordNumber, 5);
  EXPECT_TRUE(index.Check(&unaccounted).empty());
  EXPECT_TRUE(unaccounted.empty());
}

// The caller may store any number with code 5, also one the engine never handed out or
// none at all; once released it is handed out again like any other.
TEST(IndexDelete, ACallersOwnNumberIsReleasedAndHandedOutAgain) {
  // 77 lies above the next record number, 0 and -3 below the first one; none of them may be
  // mistaken for an empty list or a failure.
  for (const std::int32_t own : {77, 0, -3}) {
    MemoryIndex index(6, {{5}});
    ASSERT_EQ(index.Run(OpAddWithRecord, "OWN", own).status, StatusOk) << own;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << own;
    ASSERT_EQ(index.Delete("OWN").recordNumber, own) << own;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << own;
    const auto added = index.Add("NEXT");
    EXPECT_EQ(added.status, StatusOk) << own;
    EXPECT_EQ(added.recordNumber, own) << own;
    // The reused number was not drawn from the counter, so after the plan's five keys it still
    // stands at 6.
    EXPECT_EQ(index.Header().nextRecordNumber, 6) << own;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << own;
  }
}

// Deleting from the lowest key up keeps the first leaf shrinking, so it passes through refills and
// merges until the last leaf goes.
TEST(IndexDelete, EveryKeyDeletedThenAddedAgain) {
  MemoryIndex index(6);
  for (int i = 1; i <= 130; ++i) ASSERT_EQ(index.Add(KeyOf(i)).status, StatusOk);
  const std::int32_t root = index.Header().rootNode;
  std::int32_t lastReleased = 0;
  for (int i = 1; i <= 130; ++i) {
    const auto r = index.Delete(KeyOf(i));
    ASSERT_EQ(r.status, StatusOk) << i;
    lastReleased = r.recordNumber;
    // Checked after each deletion, so a failure points to the step that caused it.
    ASSERT_EQ(index.Check(), std::vector<std::string>{}) << "after deleting " << i;
  }
  IndexHeader h = index.Header();
  EXPECT_EQ(h.keyCount, 0);
  // The root stays in place as a branch node without entries, and later insertions start from it.
  EXPECT_EQ(h.rootNode, root);
  EXPECT_EQ(index.NodeAt(root).View().Count(), 0);
  for (const std::int16_t code : {OpFind, OpDelete, OpDeleteKeepRecord}) {
    const auto r = index.Run(code, KeyOf(5));
    EXPECT_EQ(r.status, StatusEmpty) << code;
    // On an empty index the operation code comes back as 0.
    EXPECT_EQ(r.operation, 0) << code;
  }
  const auto added = index.Add("AGAIN");
  EXPECT_EQ(added.status, StatusOk);
  // The number released last is the first to return.
  EXPECT_EQ(added.recordNumber, lastReleased);
  h = index.Header();
  EXPECT_EQ(h.rootNode, root);
  EXPECT_EQ(ShapeOf(index), (Shape{{1}}));
  EXPECT_EQ(index.Find("AGAIN").recordNumber, lastReleased);
  EXPECT_EQ(index.Check(), std::vector<std::string>{});
}

// A reused free node may still hold old entries; the first key after every key was
// deleted must not bring them back.
TEST(IndexDelete, TheFirstKeyAfterEmptyingIgnoresStaleEntriesOfAReusedNode) {
  MemoryIndex index(4);
  for (int i = 1; i <= 61; ++i) ASSERT_EQ(index.Add(KeyOf(i, 3)).status, StatusOk);
  // Keep gives back no record numbers, so no free-record node takes up the nodes that the
  // shrinking leaves set free.
  for (int i = 1; i <= 60; ++i) ASSERT_EQ(index.Keep(KeyOf(i, 3)).status, StatusOk);
  ASSERT_EQ(index.Delete(KeyOf(61, 3)).status, StatusOk);
  ASSERT_EQ(index.Add("NEW").status, StatusOk);
  EXPECT_EQ(index.Header().keyCount, 1);
  EXPECT_EQ(ShapeOf(index), (Shape{{1}}));
  std::vector<std::int32_t> unaccounted;
  EXPECT_EQ(index.Check(&unaccounted), std::vector<std::string>{});
  // The numbers of the 60 kept deletions; the 61st was released and given to the new key.
  EXPECT_EQ(unaccounted.size(), 60u);
}

TEST(IndexOperation, UnknownCodesChangeNothing) {
  MemoryIndex index(6, {{5}});
  // 0 and 6 lie on either side of the valid codes, and -1 covers a negative one.
  for (const std::int16_t code : {std::int16_t{0}, std::int16_t{6}, std::int16_t{-1}}) {
    const auto r = index.Run(code, KeyOf(10), 42);
    EXPECT_EQ(r.status, -1) << code;
    // The caller's record number and operation code come back as they were passed.
    EXPECT_EQ(r.recordNumber, 42) << code;
    EXPECT_EQ(r.operation, code) << code;
  }
  EXPECT_EQ(index.Store().writes, 0);
}

// Damage of every kind stops the operation before it writes and goes to the trap as 63.
TEST(IndexOperation, ADamagedIndexIsReportedAndLeftUntouched) {
  struct Case {
    const char* name;
    std::function<void(MemoryIndex&)> damage;
    std::int16_t operation;
    // The key is chosen so that the operation meets the damage. 15 falls in the full leaf and
    // forces a split, which needs a node from the bad free list; 9990 lies above every key, so the
    // walk must follow the chain into its loop.
    std::string key;
    // A label that at least one line of the check must start with; the same damage may break other
    // rules too.
    const char* checkRule;
    // One full leaf unless a case says otherwise: branch node 2 and leaf 3.
    std::vector<std::vector<int>> plan = {{60}};
  } cases[] = {
      {"leaf counts 61", [](MemoryIndex& m) { auto n = m.NodeAt(3); n.View().SetCount(61); m.Store().Write(3, n.image); },
       OpFind, KeyOf(10), "counts"},
      {"branch entry points at record 0", [](MemoryIndex& m) { auto n = m.NodeAt(2); n.View().SetPointer(1, 0); m.Store().Write(2, n.image); },
       OpAdd, KeyOf(15), "invariant 6"},
      {"chain comes back to the root", [](MemoryIndex& m) { auto n = m.NodeAt(2); n.View().SetNextLink(2); m.Store().Write(2, n.image); },
       OpDelete, KeyOf(9990), "invariant 6"},
      {"key width does not fit", [](MemoryIndex& m) { IndexHeader h = m.Header(); h.keyLength = 7; auto r = m.Record(1); detail::EncodeHeader(h, r); m.Store().Write(1, r); },
       OpFind, KeyOf(10), "header"},
      {"next node number far beyond the file", [](MemoryIndex& m) { IndexHeader h = m.Header(); h.nextNodeNumber = 1 << 30; auto r = m.Record(1); detail::EncodeHeader(h, r); m.Store().Write(1, r); },
       OpAdd, KeyOf(9995), "header"},
      {"free-node head outside the file", [](MemoryIndex& m) { IndexHeader h = m.Header(); h.freeNodeHead = 999; auto r = m.Record(1); detail::EncodeHeader(h, r); m.Store().Write(1, r); },
       OpAdd, KeyOf(15), "invariant 6"},
      {"the neighbour of an emptied leaf holds no keys", [](MemoryIndex& m) { auto n = m.NodeAt(4); n.View().SetCount(0); m.Store().Write(4, n.image); },
       OpDelete, KeyOf(10), "invariant 2", {{1, 20, 30}}},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, c.plan);
    c.damage(index);
    // The damage itself went through the store, so the count restarts here.
    index.Store().writes = 0;
    std::vector<int> codes;
    // Set up before the operation so that it receives the error; the answer Skip lets Run return
    // with a status to look at.
    platform::TrapScope trap([&](int code) {
      codes.push_back(code);
      return platform::TrapAnswer::Skip;
    });
    const auto r = index.Run(c.operation, c.key, 5);
    EXPECT_EQ(codes, std::vector<int>{63}) << c.name << ": " << detail::LastDamage();
    EXPECT_EQ(r.status, StatusLockAbandoned) << c.name;
    EXPECT_EQ(r.recordNumber, 5) << c.name;
    // In the case of the emptied leaf, the deletion has already handed its changed leaf to the
    // session when it finds the neighbour empty. The store must still see nothing, so a session
    // may pass on its writes only once the operation has succeeded.
    EXPECT_EQ(index.Store().writes, 0) << c.name;
    const auto problems = index.Check();
    ASSERT_FALSE(problems.empty()) << c.name;
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& line) {
      // A search from position 0 matches the label at the start of the line only, not somewhere
      // inside it.
      return line.rfind(c.checkRule, 0) == 0;
    })) << c.name << ": " << problems.front();
  }
}

}  // namespace
}  // namespace indexfile
