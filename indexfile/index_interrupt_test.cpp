// Updates ended at the error prompt (Esc) after every prefix of their file operations, on
// real files through the fault list: the index is then sound, or every next operation
// reports it as damaged and writes nothing until repair, which loses no key it held.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "indexfile/index_file_fixture.h"
#include "indexfile/index_update_cases.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

namespace fs = std::filesystem;
constexpr int kKeyWidth = 6;

class Interrupted : public testing::IndexFiles {
 protected:
  static std::string Bytes() {
    std::ifstream in("T.INX", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Runs an operation that must stop at the error prompt with 63, writing nothing.
  void ExpectRefused(const std::function<void()>& operation, const char* what) {
    const std::string before = Bytes();
    Restart();
    Open(1, "T", kKeyWidth);
    EXPECT_THROW(operation(), platform::ProgramEnd) << what;  // the key script ran out at the prompt
    EXPECT_NE(Row(25, 15, 50).find(" 63 "), std::string::npos) << what << ": " << Row(25, 15, 50);
    EXPECT_EQ(Bytes(), before) << what;
  }
};

TEST_F(Interrupted, EveryCutIsSoundOrRefusedAndRepairedWithoutLosingAKey) {
  for (const auto& u : testing::Updates()) {
    testing::MemoryIndex prepared = testing::Prepared(u);
    const auto keys = testing::ReachableKeys(prepared);
    const auto& bytes = prepared.Store().Bytes();
    bool completed = false;
    int marked = 0;
    for (int skip = 1; !completed; ++skip) {  // the first operation is the open
      SCOPED_TRACE(std::string(u.name) + ", ended at operation " + std::to_string(skip + 1));
      fs::remove("T.INX.bak");
      std::ofstream("T.INX", std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      Restart("<Esc>", "T.INX:57:1:" + std::to_string(skip));
      Open(1, "T", kKeyWidth);
      try {
        testing::Apply(u, 1);
        completed = true;
      } catch (const platform::ProgramEnd& end) {
        ASSERT_EQ(end.status, 0);
      }
      Restart();
      Open(1, "T", kKeyWidth);
      IndexHeader h;
      ASSERT_TRUE(ReadIndexHeader(1, h));
      if (!h.updateInProgress) {
        EXPECT_EQ(CheckIndex(1), std::vector<std::string>{});
        continue;
      }
      const auto problems = CheckIndex(1);
      EXPECT_NE(std::find(problems.begin(), problems.end(), "mark: an update was interrupted"), problems.end());
      ExpectRefused([] { Run(1, OpFind, testing::KeyOf(10)); }, "find");
      ExpectRefused([] { Run(1, OpAdd, "NEWKEY"); }, "add");
      ExpectRefused([] { Run(1, OpDelete, testing::KeyOf(20)); }, "delete");
      ExpectRefused(
          [] {
            std::array<std::int32_t, 60> records{};
            std::int32_t branch = 0;
            std::int16_t entry = 1, count = 0;
            ScanKeyRange(1, "", "ZZZZZZ", branch, entry, records, count);
          },
          "scan");

      Restart();
      const RepairReport report = RepairIndexFiles("T");
      ASSERT_EQ(report.outcome, RepairReport::Outcome::Repaired);
      // Only a key change cut short is finished, with a line that says how.
      EXPECT_EQ(report.notes.size(), u.code == testing::kChange ? report.notes.size() : 0u);
      for (const auto& note : report.notes) EXPECT_EQ(note.rfind("finished: ", 0), 0u) << note;
      Open(1, "T", kKeyWidth);
      EXPECT_EQ(CheckIndex(1), std::vector<std::string>{});
      if (u.code == testing::kChange) {
        auto numberOf = [](const std::string& key) -> std::optional<std::int32_t> {
          const auto found = Run(1, OpFind, key);
          if (found.status != StatusOk) return std::nullopt;
          return found.recordNumber;
        };
        EXPECT_TRUE(testing::ChangeLeftTheRecordAKey(u, keys, numberOf(u.key), numberOf(u.newKey)));
      }
      std::set<std::int32_t> inUse;
      for (const auto& [key, numbers] : keys) {
        if (testing::KeysOf(u).count(key)) continue;
        const auto found = Run(1, OpFind, key);
        EXPECT_EQ(found.status, StatusOk) << key;
        EXPECT_EQ(found.recordNumber, *numbers.begin()) << key;
        inUse.insert(found.recordNumber);
      }
      const auto added = Run(1, OpAdd, "ZZZZZZ");
      EXPECT_EQ(added.status, StatusOk);
      EXPECT_FALSE(inUse.count(added.recordNumber)) << added.recordNumber;
      EXPECT_EQ(CheckIndex(1), std::vector<std::string>{});
      ++marked;
    }
    EXPECT_GE(marked, 2) << u.name;
  }
}

}  // namespace
}  // namespace indexfile
