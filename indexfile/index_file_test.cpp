// The engine on real files through the platform's channels: creation, the operations,
// and what another workstation's lock does to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "codec/codec.h"
#include "indexfile/indexfile.h"
#include "indexfile/index_file_fixture.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace indexfile {
namespace {

using testing::IndexFiles;
namespace fs = std::filesystem;

TEST_F(IndexFiles, CreationWritesAFreshHeaderRemovesTheDataFileAndRestoresTheScreen) {
  // Each temporary stream closes at the end of its statement, so both old files are on disk before
  // creation runs.
  std::ofstream("ORDERS.DAT") << "old data";
  std::ofstream("ORDERS.INX") << "old index";
  // Puts known text on the screen from row 17 on, so that output left behind by creation would
  // show in the comparison.
  platform::Locate(17, 1);
  platform::Print(std::string(80, 'x'));
  platform::Print(std::string(80, 'y'));
  const std::string before = Screen();

  ASSERT_TRUE(CreateIndexFiles("ORDERS", 10));
  EXPECT_EQ(Screen(), before);
  EXPECT_FALSE(fs::exists("ORDERS.DAT"));
  // The record length is 60 * 10 + 250 = 850, so the new file holds the header record alone and no
  // nodes.
  ASSERT_EQ(fs::file_size("ORDERS.INX"), 850u);

  Open(1, "ORDERS", 10);
  IndexHeader h;
  ASSERT_TRUE(ReadIndexHeader(1, h));
  EXPECT_EQ(h.rootNode, 0);
  EXPECT_EQ(h.freeNodeHead, 0);
  // Record 1 is the header, which leaves record 2 as the first one a node can take.
  EXPECT_EQ(h.nextNodeNumber, 2);
  EXPECT_EQ(h.fileTitle, codec::PadRight("ORDERS", 28));
  EXPECT_EQ(h.keyLength, 10);
  EXPECT_EQ(h.keyCount, 0);
  EXPECT_EQ(h.freeRecordListHead, 0);
  EXPECT_EQ(h.nextRecordNumber, 1);
  EXPECT_TRUE(CheckIndex(1).empty());
}

TEST_F(IndexFiles, TheHeaderWrittenIsReadBackWithTheRestOfTheRecordZero) {
  ASSERT_TRUE(CreateIndexFiles("HEAD", 10));
  Open(1, "HEAD", 10);
  IndexHeader h;
  ASSERT_TRUE(ReadIndexHeader(1, h));
  // The numbers all differ, so two fields swapped on the way to disk or back would be caught. The
  // update flag is left out and keeps its default, expected to be false below.
  h = {7, 5, 9, codec::PadRight("OTHER", 28), 10, 123, 6, 200};
  ASSERT_TRUE(WriteIndexHeader(1, h));
  IndexHeader back;
  ASSERT_TRUE(ReadIndexHeader(1, back));
  EXPECT_EQ(back.rootNode, 7);
  EXPECT_EQ(back.freeNodeHead, 5);
  EXPECT_EQ(back.nextNodeNumber, 9);
  EXPECT_EQ(back.fileTitle, codec::PadRight("OTHER", 28));
  EXPECT_EQ(back.keyLength, 10);
  EXPECT_EQ(back.keyCount, 123);
  EXPECT_EQ(back.freeRecordListHead, 6);
  EXPECT_EQ(back.nextRecordNumber, 200);
  std::vector<std::uint8_t> record(850);
  ASSERT_TRUE(platform::ReadRecord(1, 1, record));
  // The header fields end at byte 53; without the update mark, everything after them is zero.
  EXPECT_TRUE(std::all_of(record.begin() + 54, record.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_FALSE(back.updateInProgress);
  EXPECT_EQ(fs::file_size("HEAD.INX"), 850u);

  h.updateInProgress = true;
  ASSERT_TRUE(WriteIndexHeader(1, h));
  ASSERT_TRUE(ReadIndexHeader(1, back));
  EXPECT_TRUE(back.updateInProgress);
  ASSERT_TRUE(platform::ReadRecord(1, 1, record));
  // The mark takes eight bytes, 54 to 61: FF, the six letters, FF.
  EXPECT_EQ(std::string(record.begin() + 54, record.begin() + 62), "\xFFUPDATE\xFF");
  EXPECT_TRUE(std::all_of(record.begin() + 62, record.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(IndexFiles, CreationKeepsTheFullNameForTheFilesButCutsTheTitle) {
  const std::string base = "A_VERY_LONG_TABLE_NAME_OF_40_CHARACTERS_";
  ASSERT_TRUE(CreateIndexFiles(base, 541));
  // 541 is the widest key accepted: 60 * 541 + 250 = 32710, while 542 would give 32770, beyond a
  // signed 16-bit integer.
  ASSERT_EQ(fs::file_size(base + ".INX"), 32710u);
  Open(1, base, 541);
  IndexHeader h;
  ASSERT_TRUE(ReadIndexHeader(1, h));
  EXPECT_EQ(h.fileTitle, base.substr(0, 28));
}

TEST_F(IndexFiles, AKeyWidthOutsideTheFormatIsRefusedBeforeAnythingIsDeleted) {
  std::ofstream("KEEP.DAT") << "data";
  std::vector<int> codes;
  // Skip lets the call go on to return false after the error, and the list shows that each refused
  // width raised exactly one.
  platform::TrapScope trap([&](int code) {
    codes.push_back(code);
    return platform::TrapAnswer::Skip;
  });
  for (const std::int16_t k : {std::int16_t{0}, std::int16_t{542}, std::int16_t{-5}}) {
    EXPECT_FALSE(CreateIndexFiles("KEEP", k)) << k;
  }
  EXPECT_EQ(codes, (std::vector<int>{5, 5, 5}));
  // A successful creation removes the data file, so its survival shows that the width is checked
  // first.
  EXPECT_TRUE(fs::exists("KEEP.DAT"));
  EXPECT_FALSE(fs::exists("KEEP.INX"));
}

TEST_F(IndexFiles, OperationsOnAChannel) {
  ASSERT_TRUE(CreateIndexFiles("T", 8));
  Open(3, "T", 8);
  // A fresh index hands out record numbers from 1 upwards, so K1001 gets 1 and K1200 gets 200.
  for (int i = 1; i <= 200; ++i) ASSERT_EQ(Run(3, OpAdd, "K" + std::to_string(1000 + i)).recordNumber, i);
  EXPECT_EQ(Run(3, OpFind, "K1100").recordNumber, 100);
  EXPECT_EQ(Run(3, OpDelete, "K1100").status, StatusOk);
  EXPECT_EQ(Run(3, OpFind, "K1100").status, StatusNotFound);
  // The number released by deleting K1100 is used again before a new one, so this add gets 100 and
  // not 201.
  EXPECT_EQ(Run(3, OpAdd, "K0001").recordNumber, 100);
  EXPECT_EQ(Run(3, OpAdd, "K0001").status, StatusDuplicate);
  EXPECT_EQ(CheckIndex(3), std::vector<std::string>{});
  const std::string dump = DumpIndex(3);
  // 200 adds, less one delete, plus one add; the refused duplicate does not count.
  EXPECT_NE(dump.find("key count           200"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"K0001\" -> record 100"), std::string::npos) << dump;
}

}  // namespace
}  // namespace indexfile
