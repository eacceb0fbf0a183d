// Reading the chain node by node: what a sound index gives, and every damage reported
// instead of handed out.
#include <gtest/gtest.h>

#include "indexfile/index_file_fixture.h"
#include "indexfile/index_operation.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

// Tests ReadChainHeader, ReadBranchNode and ReadLeafNode against an index built afresh for each
// test on channel 1. SetUp adds the keys, then keeps the decoded header and first branch node as
// the starting point for the tests. The damage tests write faulty fields straight into the file,
// install an error trap and expect a failed read to raise code 63. The trap's answer decides what
// follows: Skip gives the read up, Retry has the record read again.
constexpr int kK = 8;

class ChainReading : public testing::IndexFiles {
 protected:
  // 150 keys "K0001" .. "K0150", added in order, with record numbers 1 .. 150.
  void SetUp() override {
    IndexFiles::SetUp();
    ASSERT_TRUE(CreateIndexFiles("T", kK));
    Open(1, "T", kK);
    for (int i = 1; i <= 150; ++i) {
      char key[8];
      std::snprintf(key, sizeof key, "K%04d", i);
      ASSERT_EQ(Run(1, OpAdd, key).status, StatusOk);
    }
    // Read only after the last add, because adding keys changes the header and the nodes. With up
    // to 60 keys to a leaf, 150 keys need at least three leaves.
    ASSERT_TRUE(ReadChainHeader(1, kK, header));
    ASSERT_TRUE(ReadBranchNode(1, kK, header.rootNode, root));
  }

  // Counts the trap's calls and answers with `answer`.
  platform::TrapAnswer answer = platform::TrapAnswer::Skip;
  // Grows with each error raised while a trap is set, so a test clears it before a stage whose
  // calls it counts afresh.
  std::vector<int> codes;
  platform::ErrorTrap Trap() {
    return [this](int code) {
      codes.push_back(code);
      return answer;
    };
  }

  IndexHeader header;
  BranchNode root;
};

TEST_F(ChainReading, ASoundIndexReadsAsTheChainOfItsKeys) {
  EXPECT_EQ(header.keyCount, 150);
  EXPECT_EQ(root.prevLink, 0);
  int expected = 1;
  // The running number carries on across leaves and branch nodes, so a key that is lost, repeated
  // or out of order shows up at once. It ends one past the last key, at 151.
  for (std::int32_t branch = header.rootNode; branch != 0;) {
    BranchNode b;
    ASSERT_TRUE(ReadBranchNode(1, kK, branch, b));
    for (int t = 0; t < b.count; ++t) {
      LeafNode leaf;
      ASSERT_TRUE(ReadLeafNode(1, kK, b.leaves[static_cast<std::size_t>(t)], leaf));
      ASSERT_EQ(leaf.keys.size(), static_cast<std::size_t>(leaf.count));
      for (int j = 0; j < leaf.count; ++j, ++expected) {
        char key[9];
        // Five characters and three blanks: keys come back padded to the full width of 8, and the
        // buffer has a ninth byte for the terminator.
        std::snprintf(key, sizeof key, "K%04d   ", expected);
        EXPECT_EQ(leaf.keys[static_cast<std::size_t>(j)], key);
        EXPECT_EQ(leaf.records[static_cast<std::size_t>(j)], expected);
      }
    }
    branch = b.nextLink;
  }
  EXPECT_EQ(expected, 151);
}

TEST_F(ChainReading, DamageIsReportedAsError63AndNothingIsHandedOut) {
  const std::int32_t leaf1 = root.leaves[0];
  struct Case {
    const char* name;
    std::int32_t node;  // 0: the header
    std::function<void(detail::NodeView&)> edit;
    bool leaf;
  } cases[] = {
      {"a branch node counting 61 entries", header.rootNode, [](detail::NodeView& v) { v.SetCount(61); }, false},
      {"a branch node counting -1 entries", header.rootNode, [](detail::NodeView& v) { v.SetCount(-1); }, false},
      {"a leaf number outside the file", header.rootNode, [](detail::NodeView& v) { v.SetPointer(1, 9999); }, false},
      {"a leaf number 0", header.rootNode, [](detail::NodeView& v) { v.SetPointer(2, 0); }, false},
      {"a next link outside the file", header.rootNode, [](detail::NodeView& v) { v.SetNextLink(9999); }, false},
      {"a previous link to the header", header.rootNode, [](detail::NodeView& v) { v.SetPrevLink(1); }, false},
      {"a leaf counting 61 entries", leaf1, [](detail::NodeView& v) { v.SetCount(61); }, true},
      {"a leaf giving record number 0", leaf1, [](detail::NodeView& v) { v.SetPointer(3, 0); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The record's bytes are taken before the edit and written back at the end of the pass, so
    // each case meets a single damage.
    const std::vector<std::uint8_t> sound = [&] {
      std::vector<std::uint8_t> image(static_cast<std::size_t>(IndexRecordLength(kK)));
      platform::ReadRecord(1, c.node, image);
      return image;
    }();
    EditNode(1, kK, c.node, c.edit);
    codes.clear();
    platform::TrapScope trap(Trap());
    BranchNode b;
    // No sound node counts -7 entries, so finding it still there after the failed read shows that
    // the reader left the caller's node alone.
    b.count = -7;
    LeafNode l;
    l.count = -7;
    EXPECT_FALSE(c.leaf ? ReadLeafNode(1, kK, c.node, l) : ReadBranchNode(1, kK, c.node, b));
    EXPECT_EQ(codes, std::vector<int>{63});
    EXPECT_EQ(c.leaf ? l.count : b.count, -7);
    EXPECT_FALSE(detail::LastDamage().empty());
    ASSERT_TRUE(platform::WriteRecord(1, c.node, sound));
  }
}

TEST_F(ChainReading, NodeNumbersOutsideTheFileAreNeverRead) {
  platform::TrapScope trap(Trap());
  BranchNode b;
  LeafNode l;
  // Record 1 holds the header, so nodes start at 2. Each number is tried with both readers, which
  // gives two reports.
  for (const std::int32_t number : {0, 1, -5, 9999}) {
    SCOPED_TRACE(number);
    codes.clear();
    EXPECT_FALSE(ReadBranchNode(1, kK, number, b));
    EXPECT_FALSE(ReadLeafNode(1, kK, number, l));
    EXPECT_EQ(codes, (std::vector<int>{63, 63}));
  }
}

TEST_F(ChainReading, AKeyWidthThatDoesNotMatchTheFileIsDamage) {
  platform::TrapScope trap(Trap());
  IndexHeader h;
  BranchNode b;
  EXPECT_FALSE(ReadChainHeader(1, kK + 1, h));  // the channel's records are for width 8
  EXPECT_FALSE(ReadBranchNode(1, kK + 1, header.rootNode, b));
  EXPECT_FALSE(ReadChainHeader(1, 0, h));
  EXPECT_EQ(codes, (std::vector<int>{63, 63, 63}));

  codes.clear();
  // Here the caller's width is right and the header on file is wrong. The width is put back to 8
  // before the count becomes -1, so the second failure can come only from the count.
  IndexHeader other = header;
  other.keyLength = kK + 1;
  ASSERT_TRUE(WriteIndexHeader(1, other));
  EXPECT_FALSE(ReadChainHeader(1, kK, h));
  other.keyLength = kK;
  other.keyCount = -1;
  ASSERT_TRUE(WriteIndexHeader(1, other));
  EXPECT_FALSE(ReadChainHeader(1, kK, h));
  EXPECT_EQ(codes, (std::vector<int>{63, 63}));
}

// An index an update was cut short in is refused as the engine's operations refuse it, and
// read again on a retry (once repaired).
TEST_F(ChainReading, AnInterruptedUpdateIsDamage) {
  IndexHeader marked = header;
  marked.updateInProgress = true;
  ASSERT_TRUE(WriteIndexHeader(1, marked));
  platform::TrapScope trap([&](int code) -> platform::TrapAnswer {
    codes.push_back(code);
    EXPECT_EQ(detail::LastDamage(), "an update was interrupted");
    // The first report is skipped, so the first read fails. The second report writes back the
    // unmarked header and retries, so the second read succeeds without a third report.
    if (codes.size() < 2) return platform::TrapAnswer::Skip;
    EXPECT_TRUE(WriteIndexHeader(1, header));  // as repair leaves it
    return platform::TrapAnswer::Retry;
  });
  IndexHeader h;
  EXPECT_FALSE(ReadChainHeader(1, kK, h));
  EXPECT_TRUE(ReadChainHeader(1, kK, h));
  EXPECT_EQ(codes, (std::vector<int>{63, 63}));
  EXPECT_FALSE(h.updateInProgress);
  EXPECT_EQ(h.keyCount, 150);
}

TEST_F(ChainReading, ARetryReadsTheNodeAgain) {
  EditNode(1, kK, header.rootNode, [](detail::NodeView& v) { v.SetNextLink(9999); });
  const BranchNode sound = root;
  platform::TrapScope trap([&](int code) {
    codes.push_back(code);
    // The link is mended inside the trap, before Retry is answered. A single 63 then shows that
    // the second attempt read the mended record from the file.
    EditNode(1, kK, header.rootNode, [&](detail::NodeView& v) { v.SetNextLink(sound.nextLink); });
    return platform::TrapAnswer::Retry;
  });
  BranchNode b;
  ASSERT_TRUE(ReadBranchNode(1, kK, header.rootNode, b));
  EXPECT_EQ(codes, std::vector<int>{63});
  EXPECT_EQ(b.nextLink, sound.nextLink);
  EXPECT_EQ(b.count, sound.count);
}

}  // namespace
}  // namespace indexfile
