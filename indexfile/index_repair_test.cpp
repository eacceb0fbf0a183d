// Repair in memory: what it keeps, what it drops and why, and that the result is sound
// whatever state the damaged index was left in.
#include <gtest/gtest.h>

#include "indexfile/index_update_cases.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

using testing::CutStore;
using testing::KeyOf;
using testing::MemoryIndex;
using testing::Repair;

// Damages one node behind the engine's back: the edited image goes straight to the store, so
// neither the header nor the in-progress mark shows that anything changed.
void EditNode(MemoryIndex& index, std::int32_t r, const std::function<void(detail::NodeView&)>& edit) {
  auto node = index.NodeAt(r);
  auto view = node.View();
  edit(view);
  index.Store().Write(r, node.image);
}

// Leaves record 1 as Commit does after its first write when there is no change note: the old
// header values with the mark on.
void MarkInProgress(MemoryIndex& index) {
  auto header = index.Record(1);
  detail::SetUpdateMark(header, true);
  index.Store().Write(1, header);
}

TEST(IndexRepair, ASoundIndexKeepsEveryKeyNumberAndReleasedNumber) {
  MemoryIndex index(6, {{30, 30}, {30, 30, 30}});  // branch nodes 2 and 5
  for (const int k : {3, 70, 41}) ASSERT_EQ(index.Delete(KeyOf(10 * k)).status, StatusOk);
  ASSERT_EQ(index.Keep(KeyOf(500)).status, StatusOk);  // 50 stays with the caller
  const auto before = testing::ReachableKeys(index);
  const auto rebuilt = Repair(index);
  EXPECT_EQ(rebuilt.notes, std::vector<std::string>{});
  // 150 keys less the three deleted and the one whose number stays with the caller leave 146;
  // neither kind of removal counts as dropped.
  EXPECT_EQ(rebuilt.kept, 146);
  EXPECT_EQ(rebuilt.dropped, 0);
  EXPECT_FALSE(rebuilt.nothingRecovered);
  std::vector<std::int32_t> unaccounted;
  // Number 50 is neither under a key nor on the released list, so the check names it here without
  // calling it a problem.
  EXPECT_EQ(index.Check(&unaccounted), std::vector<std::string>{});
  EXPECT_EQ(unaccounted, std::vector<std::int32_t>{50});
  EXPECT_EQ(testing::ReachableKeys(index), before);
  EXPECT_EQ(index.Header().keyCount, 146);
  // The last number released comes back first: 3, 70, 41 went in, so 41, 70, 3 come out. Repair
  // has to keep the list's order, not just its content.
  for (const std::int32_t released : {41, 70, 3}) EXPECT_EQ(index.Add("NEW" + std::to_string(released)).recordNumber, released);
  EXPECT_EQ(index.Add("NEXT").recordNumber, 151);
  EXPECT_EQ(index.Check(), std::vector<std::string>{});
}

// Every state an update can be cut short in: repair clears the mark, keeps every key the
// index held before with its number, and hands out no number in use.
TEST(IndexRepair, EveryCutUpdateIsRepairedWithoutLosingAKey) {
  for (const auto& u : testing::Updates()) {
    // Each round cuts the same update one write later, on a freshly prepared index, until it runs
    // through. An update of four writes is checked at limits 1 to 3, and limit 4 ends the loop.
    for (int limit = 1;; ++limit) {
      SCOPED_TRACE(std::string(u.name) + ", cut after write " + std::to_string(limit));
      MemoryIndex index = testing::Prepared(u);
      const auto before = testing::ReachableKeys(index);
      CutStore store(index.Store(), limit);
      // The refused write has to come back as skipped, so that the update stops there and leaves
      // the file half written; the trap must be set before Apply runs.
      platform::TrapScope trap([](int) { return platform::TrapAnswer::Skip; });
      testing::Apply(u, store);
      if (static_cast<int>(store.written.size()) <= limit) break;  // it was not cut
      const auto rebuilt = Repair(index);
      EXPECT_EQ(index.Check(), std::vector<std::string>{});
      const auto after = testing::ReachableKeys(index);
      // Repair may finish a cut key change and then notes it, so the notes are not compared here,
      // only the record's key. Any other update has to be repaired without a note.
      if (u.code == testing::kChange) {
        EXPECT_TRUE(testing::ChangeLeftTheRecordAKey(u, before, after));
      } else {
        EXPECT_EQ(rebuilt.notes, std::vector<std::string>{});
      }
      for (const auto& [key, numbers] : before) {
        if (testing::KeysOf(u).count(key)) continue;
        const auto found = after.find(key);
        EXPECT_TRUE(found != after.end() && found->second == numbers) << "key " << key << " is lost";
      }
      std::int32_t highest = 0;
      for (const auto& [key, numbers] : after) highest = std::max(highest, *numbers.rbegin());
      EXPECT_GT(index.Header().nextRecordNumber, highest);
      // A new key may take its number from the released list instead of the next number, which the
      // test above does not cover, so a key is added and its number looked for among those in use.
      const auto added = index.Add("ZZZZZZ");
      EXPECT_EQ(added.status, StatusOk);
      for (const auto& [key, numbers] : after) EXPECT_FALSE(numbers.count(added.recordNumber)) << key;
    }
  }
}

// A key change cut after its removal: repair moves the record to the new key, or puts it
// back under the old one where the new key is another record's, and says which.
TEST(IndexRepair, AKeyChangeCutShortIsFinished) {
  struct Case {
    std::string to;
    int cutAfter;  // writes: the removal's mark, leaf, header; for a taken key nothing more
    std::string note;
    std::string under;
  } cases[] = {
      {KeyOf(9999), 3, "finished: the interrupted key change of record 1 from key \"000010\" to key \"009999\"",
       KeyOf(9999)},
      {KeyOf(20), 3,
       "finished: the interrupted key change of record 1 put back under key \"000010\", since key \"000020\" is record "
       "2's",
       KeyOf(10)},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, {{30, 30}});  // no rebalancing: the removal writes the mark, the leaf, the header
    CutStore store(index.Store(), c.cutAfter);
    platform::TrapScope trap([](int) { return platform::TrapAnswer::Skip; });
    std::int32_t r = 0;
    std::int16_t status = 0;
    // The removal's three writes go through and the addition is stopped, so the file keeps the
    // mark and the change note, and record 1 is under neither key.
    detail::RunChange(store, KeyOf(10), c.to, r, status);
    ASSERT_EQ(index.Find(KeyOf(10)).status, StatusLockAbandoned) << c.to;  // refused: marked
    const auto rebuilt = Repair(index);
    EXPECT_EQ(rebuilt.notes, std::vector<std::string>{c.note});
    EXPECT_EQ(rebuilt.dropped, 0);
    EXPECT_EQ(rebuilt.kept, 60);
    EXPECT_EQ(index.Find(c.under).recordNumber, 1) << c.to;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << c.to;
  }
}

TEST(IndexRepair, LeavesTheChainNoLongerReachesAreTakenBranchNodesAreNot) {
  MemoryIndex index(6, {{30, 30}, {30, 30}});  // branch nodes 2 and 5
  // Without this link branch 5 is off the chain, and with it leaves 6 and 7, which hold records 61
  // to 120. Branch 5 itself must not pass for a leaf: its pointers 6 and 7 would read as record
  // numbers that keys 000060 and 000070 already have, and bring conflict notes.
  EditNode(index, 2, [](detail::NodeView& v) { v.SetNextLink(0); });
  const auto rebuilt = Repair(index);
  EXPECT_EQ(rebuilt.notes, std::vector<std::string>{});
  EXPECT_EQ(rebuilt.kept, 120);
  for (int k = 1; k <= 120; ++k) EXPECT_EQ(index.Find(KeyOf(10 * k)).recordNumber, k) << k;
  EXPECT_EQ(index.Check(), std::vector<std::string>{});
}

TEST(IndexRepair, TheFirstFindingOfAKeyOrARecordNumberIsKept) {
  struct Case {
    const char* name;
    std::function<void(MemoryIndex&)> damage;
    std::vector<std::string> notes;
    std::int32_t dropped;
    std::int32_t recordOf30;  // what key 000300 has afterwards
  } cases[] = {
      {"a key under two record numbers",
       [](MemoryIndex& m) { EditNode(m, 4, [](detail::NodeView& v) { v.SetKey(30, KeyOf(300)); v.SetPointer(30, 77); }); },
       {"conflict: key \"000300\" has record 30 (leaf 3) and record 77 (leaf 4): 30 kept"}, 1, 30},
      {"a record number under two keys",
       [](MemoryIndex& m) { EditNode(m, 4, [](detail::NodeView& v) { v.SetPointer(1, 30); }); },
       {"conflict: record 30 is under key \"000300\" (leaf 3) and key \"000310\" (leaf 4): \"000300\" kept"}, 1, 30},
      {"an unreached leaf's copy with another number",
       [](MemoryIndex& m) {
         // The copy agrees with leaf 3 in its first 29 entries, which are to cause no note; just
         // entry 30, key 000300, gives another number.
         auto copy = m.NodeAt(3);
         copy.View().SetPointer(30, 99);
         m.Store().Write(5, copy.image);  // beyond the next node number, as a cut split leaves it
         MarkInProgress(m);
       },
       {"conflict: key \"000300\" has record 30 (leaf 3) and record 99 (leaf 5, which the chain does not reach): 30 kept"},
       1, 30},
      {"a leaf that cannot be read",  // its 30 keys, which the key count tells
       [](MemoryIndex& m) { EditNode(m, 3, [](detail::NodeView& v) { v.SetCount(75); }); },
       {"dropped: leaf 3 counts 75 entries, so its keys cannot be read"}, 30, 0},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, {{30, 30}});  // branch 2, leaves 3 and 4
    c.damage(index);
    const auto rebuilt = Repair(index);
    EXPECT_EQ(rebuilt.notes, c.notes) << c.name;
    // For the unreadable leaf the number comes from the key count: 60 less the 30 keys found on
    // leaf 4. In each conflict one entry loses.
    EXPECT_EQ(rebuilt.dropped, c.dropped) << c.name;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << c.name;
    const auto found = index.Find(KeyOf(300));
    EXPECT_EQ(found.status, c.recordOf30 ? StatusOk : StatusNotFound) << c.name;
    if (c.recordOf30) {
      EXPECT_EQ(found.recordNumber, c.recordOf30) << c.name;
    }
  }
}

TEST(IndexRepair, LoopsAndLinksOutsideTheFileEndEveryWalk) {
  struct Case {
    const char* name;
    std::function<void(MemoryIndex&)> damage;
    std::int32_t kept;
  } cases[] = {
      {"a chain back to the root", [](MemoryIndex& m) { EditNode(m, 5, [](detail::NodeView& v) { v.SetNextLink(2); }); }, 120},
      {"a chain out of the file", [](MemoryIndex& m) { EditNode(m, 2, [](detail::NodeView& v) { v.SetNextLink(9999); }); }, 120},
      {"a leaf pointer to the branch node", [](MemoryIndex& m) { EditNode(m, 2, [](detail::NodeView& v) { v.SetPointer(1, 2); }); }, 120},
      {"free lists in circles and into the chain",
       [](MemoryIndex& m) {  // free nodes 8 and 9, free-record nodes 10 and 11 after the chain's 2 to 7
         EditNode(m, 8, [](detail::NodeView& v) { v.SetNextLink(9); });
         EditNode(m, 9, [](detail::NodeView& v) { v.SetNextLink(8); });
         for (const std::int32_t r : {10, 11}) {
           EditNode(m, r, [&](detail::NodeView& v) {
             v.SetCount(1);
             v.SetReleased(1, 500 + r);
             v.SetPrevLink(r == 10 ? 11 : 10);
           });
         }
         IndexHeader h = m.Header();
         h.freeNodeHead = 8;
         h.freeRecordListHead = 10;
         // With the next number at 12, nodes 8 to 11 count as part of the index, so a range check
         // alone does not stop a walk round the circles.
         h.nextNodeNumber = 12;
         auto r = m.Record(1);
         detail::EncodeHeader(h, r);
         m.Store().Write(1, r);
       },
       120},
      {"a free list into the chain",
       [](MemoryIndex& m) {
         IndexHeader h = m.Header();
         // Both heads name leaves in use: 3 would be given out as free, and 4 read as a list of
         // released numbers. All 120 keys have to survive that.
         h.freeNodeHead = 3;
         h.freeRecordListHead = 4;
         auto r = m.Record(1);
         detail::EncodeHeader(h, r);
         m.Store().Write(1, r);
       },
       120},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, {{30, 30}, {30, 30}});
    c.damage(index);
    // That Repair returns at all is half of what is tested. The count shows that leaves cut off by
    // the damage were still picked up, such as leaf 3 when entry 1 of the root points at node 2.
    EXPECT_EQ(Repair(index).kept, c.kept) << c.name;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << c.name;
  }
}

TEST(IndexRepair, NothingIsRecoveredWhenNoKeyIsLeft) {
  MemoryIndex index(6, {{30, 30}});
  EditNode(index, 2, [](detail::NodeView& v) { v.SetCount(0); });
  for (const std::int32_t leaf : {3, 4}) EditNode(index, leaf, [](detail::NodeView& v) { v.SetCount(0); });
  const auto rebuilt = Repair(index);
  EXPECT_TRUE(rebuilt.nothingRecovered);
  EXPECT_EQ(rebuilt.kept, 0);
  EXPECT_EQ(index.Check(), std::vector<std::string>{});
  // The next record number stays one past the 60 once given out, rather than starting again at 1.
  EXPECT_EQ(index.Header().nextRecordNumber, 61);

  // An index that never held a key has nothing to recover, so the flag stays off and the root
  // stays 0.
  MemoryIndex empty(6);
  EXPECT_FALSE(Repair(empty).nothingRecovered);
  EXPECT_EQ(empty.Header().rootNode, 0);
  EXPECT_EQ(empty.Check(), std::vector<std::string>{});
}

}  // namespace
}  // namespace indexfile
