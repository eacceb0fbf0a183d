// Updates cut short after every prefix of their writes: the index is either sound or
// marked, and every key it held before is still on a leaf that the chain reaches; a key
// change leaves it marked from its first write to its last.
#include <gtest/gtest.h>

#include "indexfile/index_update_cases.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

using testing::CutStore;
using testing::MemoryIndex;

std::size_t WritesOf(const testing::Update& u) {
  MemoryIndex index = testing::Prepared(u);
  CutStore store(index.Store(), 1 << 30);
  testing::Apply(u, store);
  return store.written.size();
}

TEST(IndexCut, EveryPrefixOfAnUpdateLeavesASoundOrMarkedIndexWithEveryKeyReachable) {
  for (const auto& u : testing::Updates()) {
    const std::size_t total = WritesOf(u);
    EXPECT_GE(total, 3u) << u.name;
    for (std::size_t limit = 0; limit <= total; ++limit) {
      SCOPED_TRACE(std::string(u.name) + ", cut after write " + std::to_string(limit) + " of " + std::to_string(total));
      MemoryIndex index = testing::Prepared(u);
      const auto before = testing::ReachableKeys(index);
      const auto bytes = index.Store().Bytes();
      CutStore store(index.Store(), static_cast<int>(limit));
      platform::TrapScope trap([](int) { return platform::TrapAnswer::Skip; });
      testing::Apply(u, store);
      if (limit == 0) {
        EXPECT_EQ(index.Store().Bytes(), bytes);
      }
      const auto after = testing::ReachableKeys(index);
      if (!index.Header().updateInProgress) {
        EXPECT_EQ(index.Check(), std::vector<std::string>{});
        // A key change is one update: unmarked, it has not begun or has ended.
        if (u.code == testing::kChange) {
          EXPECT_TRUE(testing::ChangeLeftTheRecordAKey(u, before, after));
        }
      }
      for (const auto& [key, numbers] : before) {
        if (testing::KeysOf(u).count(key)) continue;
        const auto found = after.find(key);
        EXPECT_TRUE(found != after.end() && found->second == numbers) << "key " << key << " is lost";
      }
    }
  }
}

}  // namespace
}  // namespace indexfile
