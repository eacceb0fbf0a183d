// The engine on real files through the platform's channels: creation, the operations,
// and what another workstation's lock does to them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "codec/codec.h"
#include "indexfile/indexfile.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace indexfile {
namespace {

class IndexFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("indexfile-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    platform::Settings s;
    s.console = platform::ConsoleKind::Headless;
    s.clock = platform::ClockKind::Virtual;
    ASSERT_TRUE(platform::Start(s));
  }
  void TearDown() override {
    platform::Stop();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  static void Open(int channel, const std::string& base, int k) {
    ASSERT_TRUE(platform::OpenFile(channel, base + ".INX", IndexRecordLength(k)));
  }

  struct Result {
    std::int16_t status;
    std::int32_t recordNumber;
  };
  static Result Run(int channel, std::int16_t operation, std::string_view key, std::int32_t recordNumber = 0) {
    Result r{-1, recordNumber};
    IndexOperation(channel, operation, key, r.recordNumber, r.status);
    return r;
  }

  fs::path dir_, old_;
};

TEST_F(IndexFiles, CreationWritesAFreshHeaderRemovesTheDataFileAndRestoresTheScreen) {
  std::ofstream("ORDERS.DAT") << "old data";
  std::ofstream("ORDERS.INX") << "old index";
  platform::Locate(17, 1);
  platform::Print(std::string(80, 'x'));
  platform::Print(std::string(80, 'y'));
  const std::string before(reinterpret_cast<const char*>(platform::TextMemory(false)), platform::kTextMemorySize);

  ASSERT_TRUE(CreateIndexFiles("ORDERS", 10));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(platform::TextMemory(false)), platform::kTextMemorySize), before);
  EXPECT_FALSE(fs::exists("ORDERS.DAT"));
  ASSERT_EQ(fs::file_size("ORDERS.INX"), 850u);

  Open(1, "ORDERS", 10);
  IndexHeader h;
  ASSERT_TRUE(ReadIndexHeader(1, h));
  EXPECT_EQ(h.rootNode, 0);
  EXPECT_EQ(h.freeNodeHead, 0);
  EXPECT_EQ(h.nextNodeNumber, 2);
  EXPECT_EQ(h.fileTitle, codec::PadRight("ORDERS", 28));
  EXPECT_EQ(h.keyLength, 10);
  EXPECT_EQ(h.keyCount, 0);
  EXPECT_EQ(h.freeRecordListHead, 0);
  EXPECT_EQ(h.nextRecordNumber, 1);
  EXPECT_TRUE(CheckIndex(1).empty());
}

TEST_F(IndexFiles, CreationKeepsTheFullNameForTheFilesButCutsTheTitle) {
  const std::string base = "A_VERY_LONG_TABLE_NAME_OF_40_CHARACTERS_";
  ASSERT_TRUE(CreateIndexFiles(base, 541));
  ASSERT_EQ(fs::file_size(base + ".INX"), 32710u);
  Open(1, base, 541);
  IndexHeader h;
  ASSERT_TRUE(ReadIndexHeader(1, h));
  EXPECT_EQ(h.fileTitle, base.substr(0, 28));
}

TEST_F(IndexFiles, AKeyWidthOutsideTheFormatIsRefusedBeforeAnythingIsDeleted) {
  std::ofstream("KEEP.DAT") << "data";
  std::vector<int> codes;
  platform::TrapScope trap([&](int code) {
    codes.push_back(code);
    return platform::TrapAnswer::Skip;
  });
  for (const std::int16_t k : {std::int16_t{0}, std::int16_t{542}, std::int16_t{-5}}) {
    EXPECT_FALSE(CreateIndexFiles("KEEP", k)) << k;
  }
  EXPECT_EQ(codes, (std::vector<int>{5, 5, 5}));
  EXPECT_TRUE(fs::exists("KEEP.DAT"));
  EXPECT_FALSE(fs::exists("KEEP.INX"));
}

TEST_F(IndexFiles, OperationsOnAChannel) {
  ASSERT_TRUE(CreateIndexFiles("T", 8));
  Open(3, "T", 8);
  for (int i = 1; i <= 200; ++i) ASSERT_EQ(Run(3, OpAdd, "K" + std::to_string(1000 + i)).recordNumber, i);
  EXPECT_EQ(Run(3, OpFind, "K1100").recordNumber, 100);
  EXPECT_EQ(Run(3, OpDelete, "K1100").status, StatusOk);
  EXPECT_EQ(Run(3, OpFind, "K1100").status, StatusNotFound);
  EXPECT_EQ(Run(3, OpAdd, "K0001").recordNumber, 100);
  EXPECT_EQ(Run(3, OpAdd, "K0001").status, StatusDuplicate);
  EXPECT_EQ(CheckIndex(3), std::vector<std::string>{});
  const std::string dump = DumpIndex(3);
  EXPECT_NE(dump.find("key count           200"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"K0001\" -> record 100"), std::string::npos) << dump;
}

// Another workstation holding the whole-file lock: every operation meets error 70, and
// giving up leaves the index as it was.
TEST_F(IndexFiles, AnotherWorkstationsLockStopsEveryOperation) {
  ASSERT_TRUE(CreateIndexFiles("T", 8));
  Open(1, "T", 8);
  ASSERT_EQ(Run(1, OpAdd, "FIRST").status, StatusOk);
  Open(2, "T", 8);
  ASSERT_TRUE(platform::LockFile(2));
  std::vector<int> codes;
  platform::TrapScope trap([&](int code) {
    codes.push_back(code);
    return platform::TrapAnswer::Skip;
  });
  for (const std::int16_t code : {OpAdd, OpFind, OpDelete, OpDeleteKeepRecord, OpAddWithRecord}) {
    codes.clear();
    const auto r = Run(1, code, "FIRST", 7);
    EXPECT_EQ(r.status, StatusLockAbandoned) << code;
    EXPECT_EQ(r.recordNumber, 7) << code;
    EXPECT_EQ(codes, std::vector<int>{70}) << code;
  }
  ASSERT_TRUE(platform::UnlockFile(2));
  EXPECT_EQ(Run(1, OpFind, "FIRST").recordNumber, 1);
  IndexHeader h;
  ASSERT_TRUE(ReadIndexHeader(1, h));
  EXPECT_EQ(h.keyCount, 1);
}

}  // namespace
}  // namespace indexfile
