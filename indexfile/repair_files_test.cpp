// Repair on real files: the backup, the move into place, the lock, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "indexfile/index_file_fixture.h"
#include "indexfile/index_test_support.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

namespace fs = std::filesystem;
using Outcome = RepairReport::Outcome;

class RepairFiles : public testing::IndexFiles {
 protected:
  // T with the keys K001 .. K120 (records 1 .. 120), marked as an update left it.
  void MakeMarkedIndex() {
    ASSERT_TRUE(CreateIndexFiles("T", 4));
    Open(1, "T", 4);
    for (int i = 1; i <= 120; ++i) ASSERT_EQ(Run(1, OpAdd, testing::KeyOf(i, 3).insert(0, "K")).status, StatusOk);
    IndexHeader h;
    ASSERT_TRUE(ReadIndexHeader(1, h));
    h.updateInProgress = true;
    ASSERT_TRUE(WriteIndexHeader(1, h));
    platform::CloseFile(1);
  }
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(RepairFiles, TheRebuiltIndexIsMovedIntoPlaceAndTheOldOneKept) {
  MakeMarkedIndex();
  const std::string damaged = Bytes("T.INX");
  Open(5, "T", 4);  // another workstation that keeps the table open
  const RepairReport report = RepairIndexFiles("T");
  EXPECT_EQ(report.outcome, Outcome::Repaired);
  EXPECT_EQ(report.kept, 120);
  EXPECT_EQ(report.dropped, 0);
  EXPECT_TRUE(report.notes.empty());
  EXPECT_FALSE(fs::exists("T.INX.new"));
  const std::string backup = Bytes("T.INX.bak");
  ASSERT_EQ(backup.size(), damaged.size());
  EXPECT_EQ(backup, damaged);  // it was marked already; only the mark is ever added

  // The workstation that still has the old file open stops at it instead of updating it.
  const std::string before = Bytes("T.INX.bak");
  EXPECT_THROW(Run(5, OpAdd, "K500"), platform::ProgramEnd);  // the key script ran out at the prompt
  EXPECT_NE(Row(25, 15, 50).find(" 63 "), std::string::npos) << Row(25, 15, 50);
  EXPECT_EQ(Bytes("T.INX.bak"), before);
  Restart();
  Open(1, "T", 4);
  EXPECT_TRUE(CheckIndex(1).empty());
  EXPECT_EQ(Run(1, OpFind, "K077").recordNumber, 77);
  EXPECT_EQ(Run(1, OpAdd, "K999").recordNumber, 121);
}

TEST_F(RepairFiles, ASoundIndexIsRepairedIntoTheSameKeysAndTheBackupLeftMarked) {
  ASSERT_TRUE(CreateIndexFiles("T", 4));
  Open(1, "T", 4);
  ASSERT_EQ(Run(1, OpAdd, "ONE").status, StatusOk);
  platform::CloseFile(1);
  ASSERT_EQ(RepairIndexFiles("T").outcome, Outcome::Repaired);
  ASSERT_TRUE(platform::OpenFile(1, "T.INX.bak", IndexRecordLength(4)));
  IndexHeader h;
  ASSERT_TRUE(ReadIndexHeader(1, h));
  EXPECT_TRUE(h.updateInProgress);  // the backup, so that no one goes on with it unnoticed
  Open(2, "T", 4);
  EXPECT_EQ(Run(2, OpFind, "ONE").recordNumber, 1);
}

TEST_F(RepairFiles, WhatCannotBeRepairedIsLeftAsItIs) {
  struct Case {
    const char* name;
    std::string index;  // the bytes of T.INX; "-" for none
    bool backup;
    Outcome outcome;
    std::string problem;
  } cases[] = {
      {"no index file", "-", false, Outcome::NotAnIndex, "there is no such file"},
      {"an empty file", "", false, Outcome::NotAnIndex, "the file is empty"},
      {"a file shorter than its header", std::string(20, 'x'), false, Outcome::NotAnIndex,
       "the file holds 20 bytes, fewer than the 54 of the header"},
      {"a key width of 0", std::string(400, '\0'), false, Outcome::NotAnIndex, "the key width 0 is outside 1 to 541"},
      {"a backup already there", std::string(400, '\0'), true, Outcome::BackupExists, ""},
  };
  for (const auto& c : cases) {
    fs::remove("T.INX");
    fs::remove("T.INX.bak");
    if (c.index != "-") std::ofstream("T.INX", std::ios::binary) << c.index;
    if (c.backup) std::ofstream("T.INX.bak") << "earlier";
    const RepairReport report = RepairIndexFiles("T");
    EXPECT_EQ(report.outcome, c.outcome) << c.name;
    EXPECT_EQ(report.problem, c.problem) << c.name;
    EXPECT_EQ(fs::exists("T.INX"), c.index != "-") << c.name;
    if (c.index != "-") {
      EXPECT_EQ(Bytes("T.INX"), c.index) << c.name;
    }
    EXPECT_EQ(fs::exists("T.INX.bak"), c.backup) << c.name;
    EXPECT_FALSE(fs::exists("T.INX.new")) << c.name;
  }
}

TEST_F(RepairFiles, AnotherWorkstationsLockIsWaitedForAndAGiveUpChangesNothing) {
  MakeMarkedIndex();
  const std::string damaged = Bytes("T.INX");
  Restart("<Esc>");
  Open(5, "T", 4);
  ASSERT_TRUE(platform::LockFile(5));
  EXPECT_EQ(RepairIndexFiles("T").outcome, Outcome::GaveUp);
  EXPECT_EQ(Tones(200), 6);
  EXPECT_EQ(Bytes("T.INX"), damaged);
  EXPECT_FALSE(fs::exists("T.INX.bak"));
  EXPECT_FALSE(fs::exists("T.INX.new"));
}

}  // namespace
}  // namespace indexfile
