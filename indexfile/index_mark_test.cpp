// The in-progress mark: set before an update's first write, cleared by its last, and an
// index that carries it refused by every operation until it is repaired.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "indexfile/index_test_support.h"
#include "platform/machine/machine.h"

namespace indexfile {
namespace {

using testing::CutStore;
using testing::KeyOf;
using testing::MemoryIndex;

// Overwrites the bytes after the eight header fields and writes record 1 straight to the store,
// outside any operation. The root, counts and list heads stay as they were, so whatever a test
// sees afterwards comes from these bytes alone.
void SetMark(MemoryIndex& index, std::span<const std::uint8_t> bytes) {
  auto record = index.Record(1);
  std::copy(bytes.begin(), bytes.end(), record.begin() + detail::kMarkOffset);
  index.Store().Write(1, record);
}

TEST(IndexMark, EveryUpdateSetsTheMarkFirstAndClearsItWithItsLastWrite) {
  struct Case {
    const char* name;
    std::function<void(MemoryIndex&, detail::RecordStore&)> update;
  } cases[] = {
      {"add", [](MemoryIndex&, detail::RecordStore& s) {
         std::int16_t op = OpAdd, status = 0;
         std::int32_t r = 0;
         detail::RunOperation(s, op, "000015", r, status);
       }},
      {"delete", [](MemoryIndex&, detail::RecordStore& s) {
         std::int16_t op = OpDelete, status = 0;
         std::int32_t r = 0;
         detail::RunOperation(s, op, KeyOf(10), r, status);
       }},
  };
  for (const auto& c : cases) {
    // The index starts with 20 + 31 = 51 keys of width 6. It is built anew for each case, so the
    // list of writes belongs to one update only.
    MemoryIndex index(6, {{20, 31}});
    CutStore store(index.Store(), 1000);
    c.update(index, store);
    // Three is the least an update can need: record 1 with the mark, one node, record 1 without
    // it. The assertion also guards front() and back() below against an empty list.
    ASSERT_GE(store.written.size(), 3u) << c.name;
    EXPECT_EQ(store.written.front(), (CutStore::Written{1, true})) << c.name;
    EXPECT_EQ(store.written.back(), (CutStore::Written{1, false})) << c.name;
    // Leaves out the first and the last write, so record 1 is written exactly twice. A write of it
    // in between could clear the mark while nodes are still outstanding.
    for (std::size_t i = 1; i + 1 < store.written.size(); ++i) EXPECT_NE(store.written[i].record, 1) << c.name;
    EXPECT_FALSE(index.Header().updateInProgress) << c.name;
    EXPECT_EQ(index.Check(), std::vector<std::string>{}) << c.name;
  }
}

// The two halves of a key change are one update: the mark (with the change's note) goes on
// with the removal's first write and comes off with the addition's last, and record 1 is
// zero beyond the header values afterwards.
TEST(IndexMark, AKeyChangeCarriesTheMarkAndItsNoteAcrossBothHalves) {
  for (const std::string to : {KeyOf(9999), KeyOf(20)}) {  // a free key, a taken one
    MemoryIndex index(6, {{20, 31}});
    CutStore store(index.Store(), 1000);
    std::int32_t r = 0;
    std::int16_t status = 0;
    detail::RunChange(store, KeyOf(10), to, r, status);
    EXPECT_EQ(status, to == KeyOf(20) ? StatusDuplicate : StatusOk) << to;
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < store.written.size(); ++i) {
      if (store.written[i].record == 1) headers.push_back(i);
    }
    ASSERT_EQ(headers.size(), 4u) << to;  // each half: the mark, then its header
    for (std::size_t i = 0; i + 1 < headers.size(); ++i) EXPECT_TRUE(store.written[headers[i]].marked) << to << i;
    EXPECT_FALSE(store.written.back().marked) << to;
    EXPECT_EQ(headers.back(), store.written.size() - 1) << to;
    const auto record = index.Record(1);
    EXPECT_TRUE(std::all_of(record.begin() + detail::kHeaderBytes, record.end(), [](std::uint8_t b) { return b == 0; }))
        << to;

    // Cut after the removal's header: the note names the record and both keys.
    MemoryIndex cut(6, {{20, 31}});
    CutStore cutStore(cut.Store(), static_cast<int>(headers[1]) + 1);
    platform::TrapScope trap([](int) { return platform::TrapAnswer::Skip; });
    detail::RunChange(cutStore, KeyOf(10), to, r, status);
    // Given up in the addition, or in putting the old key back after the new one was refused
    // (the result stays the refusal; the mark tells the rest).
    EXPECT_EQ(status, to == KeyOf(20) ? StatusDuplicate : StatusLockAbandoned) << to;
    const auto note = detail::DecodeChangeNote(cut.Record(1), 6);
    ASSERT_TRUE(note.has_value()) << to;
    EXPECT_EQ(note->recordNumber, 1) << to;
    EXPECT_EQ(note->oldKey, KeyOf(10)) << to;
    EXPECT_EQ(note->newKey, to) << to;
    EXPECT_EQ(cut.Check(), std::vector<std::string>{"mark: an update was interrupted"}) << to;
    EXPECT_NE(cut.Dump().find("  key change          record 1 from \"000010\" to \"" + to + "\"\n"), std::string::npos)
        << cut.Dump();
  }
}

TEST(IndexMark, LookupsAndRefusedUpdatesWriteNothingAndSetNoMark) {
  MemoryIndex index(6, {{20, 31}});
  EXPECT_EQ(index.Find(KeyOf(10)).status, StatusOk);
  EXPECT_EQ(index.Add(KeyOf(10)).status, StatusDuplicate);
  EXPECT_EQ(index.Delete(KeyOf(15)).status, StatusNotFound);
  EXPECT_EQ(index.Scan(KeyOf(0), KeyOf(9999))->size(), 51u);
  // A session collects its writes until the body is done, so an addition that ends as a duplicate
  // or a deletion that finds no key has nothing to commit, not even the mark.
  EXPECT_EQ(index.Store().writes, 0);
}

TEST(IndexMark, AMarkedIndexIsDamagedForEveryOperationAndLeftUntouched) {
  struct Case {
    const char* name;
    std::function<std::int16_t(MemoryIndex&)> run;  // the status
  } cases[] = {
      {"find", [](MemoryIndex& m) { return m.Find(KeyOf(10)).status; }},
      {"add", [](MemoryIndex& m) { return m.Add("NEW").status; }},
      {"add with a record number", [](MemoryIndex& m) { return m.Run(OpAddWithRecord, "NEW", 99).status; }},
      {"delete", [](MemoryIndex& m) { return m.Delete(KeyOf(10)).status; }},
      {"delete keeping the record", [](MemoryIndex& m) { return m.Keep(KeyOf(10)).status; }},
      {"key change", [](MemoryIndex& m) { return m.Change(KeyOf(10), "NEW").status; }},
      {"scan", [](MemoryIndex& m) { return m.Scan(KeyOf(0), KeyOf(9999)) ? StatusOk : StatusLockAbandoned; }},
  };
  for (const auto& c : cases) {
    MemoryIndex index(6, {{20, 31}});
    SetMark(index, detail::kUpdateMark);
    // Taken after the mark is set, so the comparison below also fails if an operation clears the
    // mark.
    const auto before = index.Store().Bytes();
    std::vector<int> codes;
    // Skip gives the operation up. A retry would read the header again, meet the same mark and
    // raise the error once more.
    platform::TrapScope trap([&](int code) {
      codes.push_back(code);
      return platform::TrapAnswer::Skip;
    });
    EXPECT_EQ(c.run(index), StatusLockAbandoned) << c.name;
    // Exactly one report is expected for the key change too: its first half fails, and the second
    // half must not be tried.
    EXPECT_EQ(codes, std::vector<int>{63}) << c.name;
    EXPECT_EQ(detail::LastDamage(), "an update was interrupted") << c.name;
    EXPECT_EQ(index.Store().Bytes(), before) << c.name;
  }
}

TEST(IndexMark, CheckNamesTheInterruptedUpdateAndTheListingShowsIt) {
  MemoryIndex index(6, {{20, 31}});
  EXPECT_NE(index.Dump().find("update in progress  no\n"), std::string::npos);
  SetMark(index, detail::kUpdateMark);
  // The rest of the index is intact, so the mark must be the only line the check prints.
  EXPECT_EQ(index.Check(), std::vector<std::string>{"mark: an update was interrupted"});
  EXPECT_NE(index.Dump().find("update in progress  yes\n"), std::string::npos);
}

// Another program may leave in record 1 whatever its buffer held; only the mark itself
// counts.
TEST(IndexMark, OtherBytesAfterTheHeaderAreNoMark) {
  // The second and third patterns differ from the mark in one end byte only, so a comparison that
  // stopped short of all eight bytes would fail here.
  const std::vector<std::vector<std::uint8_t>> others = {
      {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'},
      {0xFF, 'U', 'P', 'D', 'A', 'T', 'E', 0x00},
      {0x00, 'U', 'P', 'D', 'A', 'T', 'E', 0xFF},
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (const auto& bytes : others) {
    MemoryIndex index(6, {{20, 31}});
    SetMark(index, bytes);
    EXPECT_EQ(index.Find(KeyOf(10)).recordNumber, 1) << bytes[0] << bytes[7];
    // An update must go through as well as a lookup, and the check after it must find no mark left
    // behind.
    EXPECT_EQ(index.Add("NEW").status, StatusOk);
    EXPECT_EQ(index.Check(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace indexfile
