// The list's pages over small chains held in memory: paging with its overlap, the cursor
// rules, the search, and the damage the walk must not follow.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "browse/list_page.h"

namespace browse::detail {
namespace {

constexpr std::int32_t kRecordBase = 1000;  // record number of key n: 1000 + n

// A chain in memory laid out from a plan: branch nodes in chain order, each a list of leaf
// sizes. Branch nodes and leaves are numbered from 2 in the order they are laid out.
class MemoryChain final : public ChainSource {
 public:
  // One counter numbers branch nodes and leaves alike, each branch just before its own leaves. The
  // plan {{30, 30}, {30}} becomes branch 2 with leaves 3 and 4, then branch 5 with leaf 6. Keys
  // run on from 1 across all leaves, so key 31 is the first entry of leaf 4 and has record number
  // 1031.
  explicit MemoryChain(const std::vector<std::vector<int>>& plan) {
    std::int32_t next = 2, previous = 0, key = 0;
    for (std::size_t b = 0; b < plan.size(); ++b) {
      const std::int32_t number = next++;
      indexfile::BranchNode& branch = branches[number];
      branch.prevLink = previous;
      branch.count = static_cast<std::int16_t>(plan[b].size());
      for (std::size_t l = 0; l < plan[b].size(); ++l) {
        const std::int32_t leafNumber = next++;
        indexfile::LeafNode& leaf = leaves[leafNumber];
        leaf.count = static_cast<std::int16_t>(plan[b][l]);
        for (int j = 0; j < plan[b][l]; ++j) leaf.records[static_cast<std::size_t>(j)] = kRecordBase + ++key;
        branch.leaves[l] = leafNumber;
      }
      // The forward link is filled in one round late, when the number of the following branch is
      // known. The last branch keeps the link it was created with.
      if (previous != 0) branches[previous].nextLink = number;
      previous = number;
    }
    keyCount = key;
  }

  bool ReadBranch(std::int32_t number, indexfile::BranchNode& node) override {
    ++reads[number];
    // A number that was not laid out makes at() throw std::out_of_range. A walk that strays from
    // the plan therefore fails the test instead of reading an empty node.
    node = branches.at(number);
    return true;
  }
  bool ReadLeaf(std::int32_t number, indexfile::LeafNode& node) override {
    ++reads[number];
    node = leaves.at(number);
    return true;
  }
  // Keeps the text so that a test can count the reports. The false goes back to the walk, which
  // the damage test expects to end in ListAbandoned.
  bool ReportDamage(const std::string& what) override {
    damage.push_back(what);
    return false;
  }

  std::map<std::int32_t, indexfile::BranchNode> branches;
  std::map<std::int32_t, indexfile::LeafNode> leaves;
  std::map<std::int32_t, int> reads;
  std::vector<std::string> damage;
  std::int32_t keyCount = 0;
};

// The keys of the tests: u Up, d Down, U PgUp, D PgDn, h Ctrl+Home, e Ctrl+End.
void Press(ListPage& page, std::string_view keys) {
  for (const char key : keys) {
    switch (key) {
      case 'u': page.Up(); break;
      case 'd': page.Down(); break;
      case 'U': page.PageUp(); break;
      case 'D': page.PageDown(); break;
      // The first branch of a plan is laid out as number 2, so 2 is the root here and in the
      // constructor calls below.
      case 'h': page.GoFirst(2); break;
      case 'e': page.GoLast(); break;
      default: FAIL() << "no key " << key;
    }
  }
}

struct Shown {
  std::int32_t first;  // running number of line 1
  int filled;
  int cursor;
  bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os) {
  *os << "{first " << s.first << ", filled " << s.filled << ", cursor " << s.cursor << "}";
}

// What the page shows, checking that every line agrees with its running number.
Shown Show(const ListPage& page) {
  // Goes through all rows, not only the filled ones, so a record left over from an earlier page
  // below a short one is caught: those lines must hold 0.
  for (int line = 1; line <= page.Rows(); ++line) {
    EXPECT_EQ(page.Record(line), line <= page.Filled() ? kRecordBase + page.Number(line) : 0) << "line " << line;
  }
  return {page.Number(1), page.Filled(), page.Cursor()};
}

// The damage cases name nodes by number, so changing a plan moves them. k15 has branch nodes 2, 5
// and 8 with leaves 3, 4, 6, 7 and 9; kNoLeaves has only branch nodes 2 and 3 and no keys.
const std::vector<std::vector<int>> k7 = {{7}};
const std::vector<std::vector<int>> k90 = {{30, 30}, {30}};
const std::vector<std::vector<int>> k13 = {{8, 5}};
const std::vector<std::vector<int>> k15 = {{3, 3}, {3, 3}, {3}};
const std::vector<std::vector<int>> k5 = {{2}, {3}};
const std::vector<std::vector<int>> kNoLeaves = {{}, {}};

TEST(ListPage, KeysMoveTheCursorAndThePagesAsTheListShowsThem) {
  struct Case {
    const char* name;
    const std::vector<std::vector<int>>& plan;
    int rows;
    const char* keys;
    Shown expected;
  } cases[] = {
      {"7 keys in 10 lines", k7, 10, "", {1, 7, 1}},
      {"Down stops at line 7", k7, 10, "ddddddddd", {1, 7, 7}},
      {"PgDn shows the 7th record alone", k7, 10, "D", {7, 1, 1}},
      {"PgDn at the end stays", k7, 10, "DD", {7, 1, 1}},
      {"PgDn keeps the last line", k90, 10, "D", {10, 10, 1}},
      {"PgDn keeps the cursor line", k90, 10, "dddD", {10, 10, 4}},
      {"PgUp after PgDn", k90, 10, "dddDU", {1, 10, 4}},
      {"Up on line 1 of page 2 keeps the record under the cursor", k90, 10, "Du", {1, 10, 10}},
      {"Up on line 1 of page 1", k90, 10, "u", {1, 10, 1}},
      {"Down from the last line goes on from the last record", k90, 10, "dddddddddd", {10, 10, 1}},
      {"Ctrl+End shows the last rows records", k90, 10, "e", {81, 10, 1}},
      {"Down on the last record of the index stays", k90, 10, "edddddddddd", {81, 10, 10}},
      {"Ctrl+End then Ctrl+Home", k90, 10, "eddh", {1, 10, 1}},
      {"Ctrl+End with a last leaf shorter than the page", k13, 10, "e", {9, 5, 1}},
      {"PgUp reaching the beginning puts the cursor on line 1", k13, 10, "eddU", {1, 10, 1}},
      {"PgUp across branch nodes", k15, 4, "eUU", {7, 4, 1}},
      {"PgUp to the very beginning", k15, 4, "eUUUU", {1, 4, 1}},
      {"PgDn across branch nodes", k15, 4, "DDDD", {13, 3, 1}},
      {"one line: Down moves by one record", k5, 1, "d", {2, 1, 1}},
      {"one line: Down stops at the last record", k5, 1, "dddddd", {5, 1, 1}},
      {"one line: PgDn moves by one record", k5, 1, "DD", {3, 1, 1}},
      {"one line: PgDn stops at the last record", k5, 1, "DDDDDDD", {5, 1, 1}},
      {"one line: Up moves back by one record", k5, 1, "dddu", {3, 1, 1}},
      {"one line: PgUp moves back by one record", k5, 1, "DDDU", {3, 1, 1}},
      {"one line: Up on the first record stays", k5, 1, "u", {1, 1, 1}},
      {"one line: Ctrl+End", k5, 1, "e", {5, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryChain chain(c.plan);
    ListPage page(chain, chain.keyCount, 2, c.rows);
    Press(page, c.keys);
    EXPECT_EQ(Show(page), c.expected) << c.keys;
    // Ordinary paging to either end of a sound chain must not be taken for damage.
    EXPECT_TRUE(chain.damage.empty());
  }
}

TEST(ListPage, SearchLooksAtEachRecordAfterTheCursorOnceAndStopsAtTheMatchOrTheEnd) {
  struct Case {
    const char* name;
    const std::vector<std::vector<int>>& plan;
    int rows;
    const char* keys;
    std::int32_t match;  // running number that matches, 0 for none
    bool found;
    Shown expected;
    std::int32_t firstLooked, lastLooked;
  } cases[] = {
      {"a match on the same page", k90, 10, "", 5, true, {5, 10, 1}, 2, 5},
      {"a match pages further on", k90, 10, "", 47, true, {47, 10, 1}, 2, 47},
      {"the cursor line is skipped", k90, 10, "ddd", 4, false, {90, 1, 1}, 5, 90},
      {"no match ends at the last record", k90, 10, "", 0, false, {90, 1, 1}, 2, 90},
      {"no match on the last page", k7, 10, "dd", 0, false, {7, 1, 1}, 4, 7},
      {"one line: a match", k5, 1, "", 4, true, {4, 1, 1}, 2, 4},
      {"one line: no match ends at the last record", k5, 1, "", 0, false, {5, 1, 1}, 2, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryChain chain(c.plan);
    ListPage page(chain, chain.keyCount, 2, c.rows);
    Press(page, c.keys);
    std::vector<std::int32_t> looked;
    const bool found = page.Search([&](std::int32_t record, std::int32_t number) {
      EXPECT_EQ(record, kRecordBase + number);
      looked.push_back(number);
      // Turns an endless search into a failed test; the longest case looks at 89 records.
      if (looked.size() > 1000) throw std::runtime_error("the search does not end");
      return number == c.match;
    });
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(Show(page), c.expected);
    std::vector<std::int32_t> expected;
    for (std::int32_t n = c.firstLooked; n <= c.lastLooked; ++n) expected.push_back(n);
    EXPECT_EQ(looked, expected);
  }
}

// After nine moves of 9 records the page starts at 82 and holds 9 lines; the tenth leaves 90 alone
// and the last two change nothing. The repeated lines (10, 19, 28 and so on) are not the first of
// a leaf, so a step back by one stays in the node at hand.
TEST(ListPage, PagingThroughTheIndexReadsEachNodeOnce) {
  MemoryChain chain(k90);
  ListPage page(chain, chain.keyCount, 2, 10);
  EXPECT_EQ(chain.reads, (std::map<std::int32_t, int>{{2, 1}, {3, 1}}));  // the root and its first leaf
  for (int i = 0; i < 12; ++i) page.PageDown();
  EXPECT_EQ(Show(page), (Shown{90, 1, 1}));
  for (const auto& [node, reads] : chain.reads) EXPECT_EQ(reads, 1) << "node " << node;
  // Two branch nodes and three leaves: the whole chain was visited, so the single reads are not
  // due to stopping early.
  EXPECT_EQ(chain.reads.size(), 5u);
}

// In k15 branch node 8 is the last, so its link to 2 closes a circle. With a header count of 14
// for 15 keys, Ctrl+End numbers key 13 as 12; going back, the numbers would run out one record
// before the chain does.
TEST(ListPage, ADamagedChainIsReportedAndNeverFollowed) {
  struct Case {
    const char* name;
    const std::vector<std::vector<int>>& plan;
    std::int32_t keyCount;  // 0: as laid out
    std::function<void(MemoryChain&)> damage;
    const char* keys;
  } cases[] = {
      {"a chain coming back to the root, at Ctrl+End", k15, 0, [](MemoryChain& m) { m.branches[8].nextLink = 2; }, "e"},
      {"a chain coming back to itself, at Ctrl+End", k15, 0, [](MemoryChain& m) { m.branches[2].nextLink = 2; }, "e"},
      {"a chain coming back to the root, paging", k15, 0, [](MemoryChain& m) { m.branches[8].nextLink = 2; },
       "DDDDDDDDDD"},
      {"a circle of branch nodes without entries", kNoLeaves, 3, [](MemoryChain& m) { m.branches[3].nextLink = 2; }, ""},
      {"more keys than the header counts, paging on", k15, 12, [](MemoryChain&) {}, "DDDDDD"},
      {"more keys than the header counts, going back from the end", k15, 14, [](MemoryChain&) {}, "eUUUU"},
      {"a previous link that disagrees", k15, 0, [](MemoryChain& m) { m.branches[5].prevLink = 8; }, "eUUUU"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryChain chain(c.plan);
    c.damage(chain);
    // The page is built inside the check because the circle of empty branch nodes, which has no
    // keys to press, must already be met by the first fill.
    EXPECT_THROW(
        {
          ListPage page(chain, c.keyCount != 0 ? c.keyCount : chain.keyCount, 2, 4);
          Press(page, c.keys);
        },
        ListAbandoned);
    // The walk must stop at its first report, not go on and report the same damage again.
    EXPECT_EQ(chain.damage.size(), 1u);
  }
}

}  // namespace
}  // namespace browse::detail
