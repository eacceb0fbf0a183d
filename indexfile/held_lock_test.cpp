// Operations under the lock kept across them: the bytes they leave, the mark while the run
// lasts, and a run cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "indexfile/index_file_fixture.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

namespace fs = std::filesystem;
constexpr int kKeyWidth = 6;

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool MarkOnFile(const std::string& file) {
  const std::string bytes = Bytes(file);
  return bytes.size() >= kIndexHeaderLength &&
         std::equal(detail::kUpdateMark.begin(), detail::kUpdateMark.end(),
                    reinterpret_cast<const std::uint8_t*>(bytes.data()) + detail::kMarkOffset);
}

std::string KeyOf(int i) {
  std::string key = "K" + std::to_string(i);
  key.resize(kKeyWidth, ' ');
  return key;
}

class HeldLock : public testing::IndexFiles {
 protected:
  // The machine started afresh and T open on channel 1, repaired first where an update
  // was cut short.
  void ReopenRepaired() {
    Restart();
    Open(1, "T", kKeyWidth);
    IndexHeader h;
    ASSERT_TRUE(ReadIndexHeader(1, h));
    if (h.updateInProgress) {
      platform::CloseFile(1);
      ASSERT_EQ(RepairIndexFiles("T").outcome, RepairReport::Outcome::Repaired);
      Open(1, "T", kKeyWidth);
    }
  }
};

// The same operations, on one file in runs under the kept lock and on a copy one by one:
// the same answers and, once the runs are over, the same bytes.
TEST_F(HeldLock, RunsLeaveTheBytesOperationsOneByOneLeaveWithTheMarkOnTheFileMeanwhile) {
  ASSERT_TRUE(CreateIndexFiles("T", kKeyWidth));
  fs::copy_file("T.INX", "U.INX");
  Open(1, "T", kKeyWidth);
  Open(2, "U", kKeyWidth);
  int runs = 0;
  HoldLockAcrossOperations(1);
  for (int i = 0; i < 9000; ++i) {  // over 3,600 keys: more leaves than a branch holds
    const int k = (i * 37) % 8000;
    const std::int16_t op = i % 7 == 3 ? OpDelete : i % 11 == 5 ? OpDeleteKeepRecord : i % 5 == 1 ? OpFind : OpAdd;
    const Result held = Run(1, op, KeyOf(k));
    const Result alone = Run(2, op, KeyOf(k));
    ASSERT_EQ(held.status, alone.status) << i;
    ASSERT_EQ(held.recordNumber, alone.recordNumber) << i;
    if (i % 13 == 0) {
      std::int32_t r1 = 0, r2 = 0;
      std::int16_t s1 = 0, s2 = 0;
      ChangeKey(1, KeyOf(k), KeyOf(k + 8000), r1, s1);
      ChangeKey(2, KeyOf(k), KeyOf(k + 8000), r2, s2);
      ASSERT_EQ(s1, s2) << i;
      ASSERT_EQ(r1, r2) << i;
    }
    if (i % 1100 == 1099) {
      EXPECT_EQ(MarkOnFile("T.INX"), i % 13 != 0) << i;  // a key change writes the run out before it
      ReleaseHeldLock(1);
      EXPECT_FALSE(MarkOnFile("T.INX")) << i;
      EXPECT_EQ(Bytes("T.INX"), Bytes("U.INX")) << i;
      HoldLockAcrossOperations(1);
      ++runs;
    }
  }
  ReleaseHeldLock(1);
  EXPECT_EQ(runs, 8);
  IndexHeader h;
  ASSERT_TRUE(ReadIndexHeader(1, h));
  EXPECT_GT(h.keyCount, 3600);  // over 60 leaves of 60
  EXPECT_EQ(Bytes("T.INX"), Bytes("U.INX"));
  EXPECT_EQ(CheckIndex(1), std::vector<std::string>{});
}

// A run ended at the error prompt after every prefix of its file operations: the index is
// sound, or it carries the mark and repair keeps every key the run answered as added. The
// adds go in runs of ten, answered when their run is given back, as a batch answers them.
TEST_F(HeldLock, ARunCutShortLeavesTheMarkAndRepairKeepsEveryKeyItAnswered) {
  ASSERT_TRUE(CreateIndexFiles("T", kKeyWidth));
  Open(1, "T", kKeyWidth);
  for (int i = 0; i < 120; ++i) ASSERT_EQ(Run(1, OpAdd, KeyOf(i * 2)).status, StatusOk);
  platform::CloseFile(1);
  const std::string prepared = Bytes("T.INX");
  bool completed = false;
  for (int skip = 1; !completed; ++skip) {
    SCOPED_TRACE("ended at operation " + std::to_string(skip + 1));
    fs::remove("T.INX.bak");
    std::ofstream("T.INX", std::ios::binary | std::ios::trunc) << prepared;
    Restart("<Esc>", "T.INX:57:1:" + std::to_string(skip));
    Open(1, "T", kKeyWidth);
    std::vector<std::string> answered, run;
    try {
      for (int i = 0; i < 70; ++i) {  // the leaves split on the way
        if (i % 10 == 0) HoldLockAcrossOperations(1);
        const std::string key = KeyOf(i * 4 + 1);
        if (Run(1, OpAdd, key).status == StatusOk) run.push_back(key);
        if (i % 10 == 9) {
          if (ReleaseHeldLock(1)) answered.insert(answered.end(), run.begin(), run.end());
          run.clear();
        }
      }
      completed = true;
    } catch (const platform::ProgramEnd&) {
      ReleaseHeldLock(1);  // as a program that went on would: the mark must stay
    }
    ASSERT_NO_FATAL_FAILURE(ReopenRepaired());
    EXPECT_EQ(CheckIndex(1), std::vector<std::string>{});
    for (const std::string& key : answered) EXPECT_EQ(Run(1, OpFind, key).status, StatusOk) << key;
    for (int i = 0; i < 120; ++i) EXPECT_EQ(Run(1, OpFind, KeyOf(i * 2)).status, StatusOk) << i;
    platform::CloseFile(1);
  }
}

// A key change in a run writes the run out before it; when a leaf of that part was given up
// on (a lock conflict skipped at the prompt), the run's answers do not stand at its release.
TEST_F(HeldLock, ALeafLostWhenAKeyChangeWritesTheRunOutLeavesTheRunsAnswersNotStanding) {
  ASSERT_TRUE(CreateIndexFiles("T", kKeyWidth));
  Open(1, "T", kKeyWidth);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Run(1, OpAdd, KeyOf(i * 2)).status, StatusOk);
  platform::CloseFile(1);
  const std::string prepared = Bytes("T.INX");
  int refused = 0;
  for (int skip = 0; skip < 40; ++skip) {
    SCOPED_TRACE("conflicts from operation " + std::to_string(skip + 1));
    fs::remove("T.INX.bak");
    std::ofstream("T.INX", std::ios::binary | std::ios::trunc) << prepared;
    std::string escapes;
    for (int i = 0; i < 40; ++i) escapes += "<Esc>";
    Restart(escapes, "T.INX:70:1000:" + std::to_string(skip));
    bool stands = false;
    try {
      Open(1, "T", kKeyWidth);
      HoldLockAcrossOperations(1);
      const bool added = Run(1, OpAdd, KeyOf(1)).status == StatusOk;
      std::int32_t record = 0;
      std::int16_t status = 0;
      ChangeKey(1, KeyOf(2), KeyOf(3), record, status);
      stands = ReleaseHeldLock(1) && added;
      refused += stands ? 0 : 1;
    } catch (const platform::ProgramEnd&) {
      ReleaseHeldLock(1);
    }
    ASSERT_NO_FATAL_FAILURE(ReopenRepaired());
    if (stands) EXPECT_EQ(Run(1, OpFind, KeyOf(1)).status, StatusOk);
    platform::CloseFile(1);
  }
  EXPECT_GT(refused, 0);  // some conflict did fall on the run's writes
}

}  // namespace
}  // namespace indexfile
