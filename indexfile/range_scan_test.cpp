/*
 * Checks range scans at two levels: ScanKeys on indexes built in memory, and ScanKeyRange on real
 * files with their locks. In memory, ScanAll repeats the call with one ScanState, so the positions
 * left by one call start the next, and the tables compare what each call gave. The file tests open
 * the index on channel 1 and, where one is needed, the data file on channel 2, since ScanKeyRange
 * tests the channel after the index.
 */
#include <gtest/gtest.h>

#include "indexfile/index_engine.h"
#include "indexfile/index_file_fixture.h"
#include "indexfile/index_test_support.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

using testing::KeyOf;
using testing::MemoryIndex;

struct Call {
  int count;
  bool finished;  // branch position 0 on return
  int first;      // record number of the first key returned
};

// Calls the scan as a caller does, while the count is above 0 and the scan not finished.
std::vector<Call> ScanAll(MemoryIndex& index, const std::string& low, const std::string& high) {
  std::vector<Call> calls;
  // Branch 0 starts at the root; the state lives outside the loop because its positions carry the
  // scan on.
  detail::ScanState state{0, 1, {}, 0};
  do {
    const bool done = detail::RunSession(index.Store(), [&](detail::Session& s) {
      detail::ScanKeys(s, low, high, state);
    });
    EXPECT_TRUE(done);
    // Record numbers rise with the keys in these indexes, so rising records prove key order.
    for (int i = 1; i < state.count; ++i) EXPECT_LT(state.records[i - 1], state.records[i]);
    // ScanKeys resets the count but not the records, so an empty call must not report records[0],
    // left from the call before.
    calls.push_back({state.count, state.branch == 0, state.count > 0 ? state.records[0] : 0});
  } while (state.count > 0 && state.branch != 0 && calls.size() < 100);
  return calls;
}

bool operator==(const Call& a, const Call& b) {
  return a.count == b.count && a.finished == b.finished && a.first == b.first;
}
void PrintTo(const Call& c, std::ostream* os) { *os << "{" << c.count << (c.finished ? " end " : " more ") << c.first << "}"; }

TEST(RangeScan, OneLeafPerCallInKeyOrder) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> plan;
    int low, high;  // key numbers: KeyOf(10 * n)
    // A call ends the scan only when it meets a key above the bound or runs out of branch nodes.
    // Up to 140, the third leaf gives 101 to 140 and key 141 ends it there. Up to 150, that leaf
    // holds no key above the bound, so a fourth call must meet 151 and return nothing.
    std::vector<Call> expected;
  } cases[] = {
      {"low above high", {{50, 50}}, 40, 30, {{0, true, 0}}},
      {"130 keys ending inside the third leaf", {{50, 50, 50, 20}}, 11, 140, {{40, false, 11}, {50, false, 51}, {40, true, 101}}},
      {"ending at the last key of a leaf", {{50, 50, 50, 20}}, 11, 150,
       {{40, false, 11}, {50, false, 51}, {50, false, 101}, {0, true, 0}}},
      {"across branch nodes", {{30, 30}, {30}}, 1, 90, {{30, false, 1}, {30, false, 31}, {30, false, 61}, {0, true, 0}}},
      {"a single key inside a leaf", {{30, 30}}, 31, 31, {{1, true, 31}}},
      {"above every key", {{30, 30}, {30}}, 95, 99, {{0, true, 0}}},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, c.plan);
    EXPECT_EQ(ScanAll(index, KeyOf(10 * c.low), KeyOf(10 * c.high)), c.expected) << c.name;
  }
}

TEST(RangeScan, AnEmptyIndexReadsOnlyTheHeader) {
  MemoryIndex index(6);
  index.Store().reads = 0;
  EXPECT_EQ(ScanAll(index, "", "ZZZ"), (std::vector<Call>{{0, true, 0}}));
  EXPECT_EQ(index.Store().reads, 1);
}

TEST(RangeScan, PositionsBelowOneStartAtTheRoot) {
  MemoryIndex index(6, {{30, 30}});
  // An entry below 1 is raised to 1, and branch 1, the header's record, means the root just as 0
  // does.
  for (const std::int16_t entry : {std::int16_t{0}, std::int16_t{-4}}) {
    detail::ScanState state{1, entry, {}, 0};
    ASSERT_TRUE(detail::RunSession(index.Store(), [&](detail::Session& s) { detail::ScanKeys(s, "", "999999", state); }));
    EXPECT_EQ(state.count, 30);
    EXPECT_EQ(state.records[0], 1);
    EXPECT_EQ(state.entry, 2);
  }
}

// A scan goes on from call to call by the positions it returns; a chain that comes back to
// an earlier node must end it as damage rather than keep it going.
TEST(RangeScan, AChainThatComesBackIsDamageNotAnEndlessScan) {
  // Leaving node 8, the scan holds its last key; the first key of node 2 or 5 is lower, which
  // raises the damage.
  for (const std::int32_t back : {2, 5}) {  // to the root, to the second branch node
    MemoryIndex index(6, {{30, 30}, {30, 30}, {30, 30}});  // branch nodes 2, 5 and 8
    auto last = index.NodeAt(8);
    last.View().SetNextLink(back);
    index.Store().Write(8, last.image);
    std::vector<int> codes;
    platform::TrapScope trap([&](int code) {
      codes.push_back(code);
      return platform::TrapAnswer::Skip;
    });
    EXPECT_EQ(index.Scan("", "999999"), std::nullopt) << back;
    EXPECT_EQ(codes, std::vector<int>{63}) << back;
  }
}

class ScanOnFiles : public testing::IndexFiles {};

TEST_F(ScanOnFiles, ADataFileLockedElsewhereGivesANoticeAndNothing) {
  ASSERT_TRUE(CreateIndexFiles("T", 6));
  Open(1, "T", 6);
  ASSERT_TRUE(platform::OpenFile(2, "T.DAT", 1));
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(Run(1, OpAdd, KeyOf(i)).status, StatusOk);
  std::array<std::int32_t, 60> records{};
  std::int32_t branch = 0;
  std::int16_t entry = 1, count = -1;
  ScanKeyRange(1, "", "999999", branch, entry, records, count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(branch, 3);
  EXPECT_EQ(entry, 2);

  ASSERT_TRUE(platform::OpenFile(3, "T.DAT", 1));
  ASSERT_TRUE(platform::LockFile(3));
  const std::string before = Screen();
  branch = 0;
  entry = 1;
  ScanKeyRange(1, "", "999999", branch, entry, records, count);
  // The scan returned before touching the positions, so these are the caller's own values and not
  // an end of scan.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(branch, 0);
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(Tones(200), 1);
  EXPECT_EQ(Screen(), before);
}

TEST_F(ScanOnFiles, WithNoFileOnTheNextChannelThereIsNoDataFileToTest) {
  ASSERT_TRUE(CreateIndexFiles("T", 6));
  Open(1, "T", 6);
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(Run(1, OpAdd, KeyOf(i)).status, StatusOk);
  std::array<std::int32_t, 60> records{};
  std::int32_t branch = 0;
  std::int16_t entry = 1, count = -1;
  ScanKeyRange(1, "", "999999", branch, entry, records, count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(Tones(3000), 0);
  EXPECT_FALSE(std::filesystem::exists("T.DAT"));
}

TEST_F(ScanOnFiles, GivingUpAtTheIndexLockEndsTheScan) {
  ASSERT_TRUE(CreateIndexFiles("T", 6));
  Restart("<Esc>");
  Open(1, "T", 6);
  ASSERT_TRUE(platform::OpenFile(2, "T.DAT", 1));
  ASSERT_EQ(Run(1, OpAdd, "A").status, StatusOk);
  Open(3, "T", 6);
  ASSERT_TRUE(platform::LockFile(3));
  std::array<std::int32_t, 60> records{};
  // Not 0, so that the 0 expected below can only come from the call giving up.
  std::int32_t branch = 5;
  std::int16_t entry = 1, count = -1;
  ScanKeyRange(1, "", "Z", branch, entry, records, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(branch, 0);
  EXPECT_EQ(LockRetryCount(), 99);
}

}  // namespace
}  // namespace indexfile
