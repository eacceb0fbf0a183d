// Check and repair agree: on an index the check calls sound, repair keeps exactly its keys
// with their record numbers; where repair drops a key or brings one back, the check has
// named a broken rule first. Each case is a damage an index was once found in.
#include <gtest/gtest.h>

#include <functional>

#include "indexfile/index_test_support.h"

namespace indexfile {
namespace {

using testing::KeyOf;
using testing::MemoryIndex;
using testing::Repair;
using testing::EditHeader;

using Keys = std::map<std::string, std::set<std::int32_t>>;

// Every key on the leaves the chain reaches, with its record numbers (the index is sound).
Keys KeysOf(MemoryIndex& index) {
  Keys keys;
  for (std::int32_t b = index.Header().rootNode; b > 0; b = index.NodeAt(b).View().NextLink()) {
    auto branch = index.NodeAt(b);
    for (int i = 1; i <= branch.View().Count(); ++i) {
      auto leaf = index.NodeAt(branch.View().Pointer(i));
      for (int j = 1; j <= leaf.View().Count(); ++j) {
        keys[std::string(detail::TrimmedKey(leaf.View().Key(j)))].insert(leaf.View().Pointer(j));
      }
    }
  }
  return keys;
}

// A leaf of keys `first`, `first` + 1, ... with record numbers from `record` on, written as
// record r.
void WriteLeaf(MemoryIndex& index, std::int32_t r, const std::string& first, int count, std::int32_t record) {
  std::vector<std::uint8_t> image(index.Layout().recordLength);
  detail::NodeView v(index.Layout(), image);
  for (int j = 1; j <= count; ++j) {
    v.SetKey(j, first + std::to_string(j));
    v.SetPointer(j, record + j - 1);
  }
  v.SetCount(count);
  index.Store().Write(r, image);
}

void Truncate(MemoryIndex& index, std::size_t length) {
  auto bytes = index.Store().Bytes();
  bytes.resize(length);
  index.Store() = detail::MemoryStore(index.Store().RecordLength(), std::move(bytes));
}

TEST(CheckAndRepair, RepairKeepsExactlyTheKeysOfAnIndexTheCheckCallsSound) {
  struct Case {
    const char* name;
    std::function<void(MemoryIndex&)> make;
  } cases[] = {
      {"the caller's own record numbers", [](MemoryIndex& m) {
         m.Run(OpAddWithRecord, "AAA", 500);
         m.Run(OpAddWithRecord, "BBB", 501);
       }},
      {"a stale copy of a leaf beyond the next node number",  // its ten first keys were deleted since
       [](MemoryIndex& m) {
         m.Store().Write(6, m.Record(3));
         for (int k = 1; k <= 10; ++k) m.Delete(KeyOf(10 * k));
         for (int k = 1; k <= 10; ++k) m.Add("NEW" + std::to_string(k));  // the numbers handed out again
       }},
      {"a leaf on the free-node list, no update under way",
       [](MemoryIndex& m) {
         WriteLeaf(m, 5, "X", 2, 61);
         EditHeader(m, [](IndexHeader& h) {
           h.freeNodeHead = 5;
           h.nextNodeNumber = 6;
         });
       }},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, {{30, 30}});  // branch 2, leaves 3 and 4; keys 10 to 600, records 1 to 60
    c.make(index);
    ASSERT_EQ(index.Check(), std::vector<std::string>{}) << c.name;
    const Keys before = KeysOf(index);
    const auto rebuilt = Repair(index);
    EXPECT_EQ(rebuilt.notes, std::vector<std::string>{}) << c.name;
    EXPECT_EQ(rebuilt.dropped, 0) << c.name;
    EXPECT_EQ(KeysOf(index), before) << c.name;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << c.name;
  }
}

TEST(CheckAndRepair, ARecordNumberUnderTwoKeysIsNamedWhateverItsValue) {
  MemoryIndex index(6);
  index.Add("AAA");
  index.Run(OpAddWithRecord, "BBB", 500);
  index.Run(OpAddWithRecord, "CCC", 500);
  EXPECT_EQ(index.Check(), std::vector<std::string>{"invariant 7: record number 500 is in leaf 2 and in leaf 2"});
  const auto rebuilt = Repair(index);
  EXPECT_EQ(rebuilt.notes, std::vector<std::string>{
                               "conflict: record 500 is under key \"BBB\" (leaf 2) and key \"CCC\" (leaf 2): \"BBB\" kept"});
  EXPECT_EQ(rebuilt.dropped, 1);
}

TEST(CheckAndRepair, AShortFileKeepsOnlyTheEntriesItHoldsWhole) {
  struct Case {
    const char* name;
    std::size_t length;
    std::int32_t kept, dropped;
  } cases[] = {
      // Records are 610 bytes; an entry of leaf 4 (bytes 1830 on) ends 10 j + 2 bytes into it.
      {"cut inside the last record", 1830 + 150, 44, 16},
      {"cut inside a leaf in the middle", 1220 + 100, 9, 51},  // and leaf 4's 30 keys, which the key count tells
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, {{30, 30}});
    Truncate(index, c.length);
    EXPECT_NE(index.Check(), std::vector<std::string>{}) << c.name;
    const auto rebuilt = Repair(index);
    EXPECT_EQ(rebuilt.kept, c.kept) << c.name;
    EXPECT_EQ(rebuilt.dropped, c.dropped) << c.name;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << c.name;
    const Keys keys = KeysOf(index);
    for (const auto& [key, numbers] : keys) {
      EXPECT_EQ(numbers, std::set<std::int32_t>{std::stoi(key) / 10}) << c.name << ": " << key;
    }
  }
}

TEST(CheckAndRepair, ARootThatNamesALeafLosesNoLeafBehindIt) {
  MemoryIndex index(6, {{30, 30}});
  EditHeader(index, [](IndexHeader& h) { h.rootNode = 3; });
  EXPECT_NE(index.Check(), std::vector<std::string>{});
  const auto rebuilt = Repair(index);
  EXPECT_EQ(rebuilt.notes, std::vector<std::string>{});
  EXPECT_EQ(rebuilt.kept, 60);
  for (int k = 1; k <= 60; ++k) EXPECT_EQ(index.Find(KeyOf(10 * k)).recordNumber, k) << k;
}

// With the mark on, the update that was cut short may have taken nodes the header still
// lists as free (or that lie beyond the next node number) for leaves.
TEST(CheckAndRepair, AfterACutUpdateLeavesOnFreeNodesAndBeyondTheNextNodeCount) {
  MemoryIndex index(6, {{30, 30}});
  WriteLeaf(index, 5, "X", 2, 61);
  WriteLeaf(index, 7, "Y", 3, 63);
  EditHeader(index, [](IndexHeader& h) {
    h.freeNodeHead = 5;
    h.nextNodeNumber = 7;
    h.updateInProgress = true;
  });
  EXPECT_EQ(index.Check(), std::vector<std::string>{"mark: an update was interrupted"});
  const auto rebuilt = Repair(index);
  EXPECT_EQ(rebuilt.kept, 65);
  EXPECT_EQ(rebuilt.dropped, 0);
  EXPECT_EQ(index.Find("X2").recordNumber, 62);
  EXPECT_EQ(index.Find("Y3").recordNumber, 65);
  EXPECT_EQ(index.Add("NEXT").recordNumber, 66);
  EXPECT_EQ(index.Check(), std::vector<std::string>{});
}

}  // namespace
}  // namespace indexfile
