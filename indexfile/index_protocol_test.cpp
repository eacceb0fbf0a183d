// The locking protocol and the library's error trap, with failures injected on the index
// file and a key script for the operator.
#include <gtest/gtest.h>

#include "codec/codec.h"
#include "indexfile/index_file_fixture.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace indexfile {
namespace {

class Protocol : public testing::IndexFiles {
 protected:
  // An empty index T with key width 8, and the machine restarted with the keys and the
  // faults; the index is open on channel 1 (that open is the first operation on T.INX).
  void Prepare(std::string keys, std::string faults) {
    ASSERT_TRUE(CreateIndexFiles("T", 8));
    Restart(std::move(keys), std::move(faults));
    Open(1, "T", 8);
  }
  static std::int32_t KeyCount() {
    IndexHeader h;
    ReadIndexHeader(1, h);
    return h.keyCount;
  }
};

TEST_F(Protocol, ALockHeldForThreeAttemptsIsWaitedForWithTheNotice) {
  Prepare("", "T.INX:70:3:1");
  const std::string before = Screen();
  const auto r = Run(1, OpAdd, "FIRST");
  EXPECT_EQ(r.status, StatusOk);
  EXPECT_EQ(Tones(200), 3);  // one notice and alert per attempt
  EXPECT_EQ(Tones(3000), 0);  // no prompt
  EXPECT_EQ(LockRetryCount(), 3);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(Run(1, OpFind, "FIRST").recordNumber, 1);
  EXPECT_EQ(LockRetryCount(), 0);
}

TEST_F(Protocol, AfterSixConflictsTheOperatorRetriesOrGivesUp) {
  struct Case {
    const char* keys;
    std::int16_t status;
    int notices, alarms;
  } cases[] = {
      {"R", StatusOk, 6, 1},                    // the seventh attempt gets the lock
      {"r<Esc>", StatusLockAbandoned, 7, 2},    // R tries once more and prompts again at once
      {"x<Esc>", StatusLockAbandoned, 6, 1},    // other keys are ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove("T.INX");
    const int failures = c.status == StatusOk ? 6 : 20;
    Prepare(c.keys, "T.INX:70:" + std::to_string(failures) + ":1");
    const auto r = Run(1, OpAdd, "FIRST", 5);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(Tones(200), c.notices);
    EXPECT_EQ(Tones(3000), 2 * c.alarms);
    if (c.status == StatusLockAbandoned) {
      EXPECT_EQ(r.recordNumber, 5);
      EXPECT_EQ(LockRetryCount(), 99);
      Restart();
      Open(1, "T", 8);
      EXPECT_EQ(KeyCount(), 0);
    }
  }
}

TEST_F(Protocol, TheLockPromptNamesTheBusyFile) {
  Prepare("", "T.INX:70:20:1");
  EXPECT_THROW(Run(1, OpDelete, "ANY"), platform::ProgramEnd);  // the key script ran out
  const std::string prompt = codec::Tis(u8" ระบบแฟ้มงานถูกใช้อยู่ : กด [R]etry ");
  EXPECT_EQ(Row(25, 5, prompt.size()), prompt);
  EXPECT_EQ(Attribute(25, 5), 0x4A);   // light green on light red, shown on red
  EXPECT_EQ(Attribute(25, 34), 0x4F);  // the R of [R]etry stands out in white
  EXPECT_EQ(Row(25, 34, 1), "R");
}

TEST_F(Protocol, ADiskFullWriteIsShownAndRepeatedOnR) {
  // The add on an empty index: lock, header read, then the first write (the leaf).
  Prepare("", "T.INX:61:1:3");
  EXPECT_THROW(Run(1, OpAdd, "FIRST"), platform::ProgramEnd);
  const std::string prompt = codec::Tis(u8"  มีสิ่งผิดปกติ หมายเลข  61 : กด [R]etry / Esc = หยุดการทำงาน ");
  EXPECT_EQ(Row(25, 15, prompt.size()), prompt);
  EXPECT_EQ(Attribute(25, 15), 0x48);

  std::filesystem::remove("T.INX");
  Prepare("R", "T.INX:61:1:3");
  platform::Locate(25, 1);
  platform::Print(std::string(80, '-'));
  const std::string before = Screen();
  EXPECT_EQ(Run(1, OpAdd, "FIRST").status, StatusOk);
  EXPECT_EQ(Screen(), before);  // the whole prompt is taken away again
  EXPECT_EQ(Run(1, OpFind, "FIRST").recordNumber, 1);
  EXPECT_TRUE(CheckIndex(1).empty());

  std::filesystem::remove("T.INX");
  Prepare("<Esc>", "T.INX:61:1:3");
  try {
    Run(1, OpAdd, "FIRST");
    ADD_FAILURE() << "Esc must end the program";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

TEST_F(Protocol, TheErrorPromptStaysOnRow25AndPutsBackEveryCellItWrote) {
  const int errors[] = {61, 255, -2147483647 - 1};  // the last would run past column 80
  const auto fill = [] {
    for (int row = 1; row <= 25; ++row) {
      platform::Locate(row, 1);
      platform::Print(std::string(row == 25 ? 79 : 80, static_cast<char>('a' + row)));
    }
  };
  for (const int error : errors) {
    SCOPED_TRACE(error);
    const std::string prompt = codec::Tis(u8"  มีสิ่งผิดปกติ หมายเลข ") + " " + std::to_string(error) + " " +
                               codec::Tis(u8": กด [R]etry / Esc = หยุดการทำงาน ");
    const std::size_t shown = std::min<std::size_t>(prompt.size(), 66);
    Restart("");
    fill();
    const std::string before = Screen();
    const std::string row25 = Row(25, 1, 80);
    {
      platform::TrapScope trap(LibraryErrorHandler);
      EXPECT_THROW(platform::RaiseError(error), platform::ProgramEnd);  // the keys ran out at the prompt
    }
    EXPECT_EQ(Row(25, 15, shown), prompt.substr(0, shown));
    EXPECT_EQ(Screen().substr(0, 24 * 160), before.substr(0, 24 * 160));  // nothing scrolled
    EXPECT_EQ(Row(25, 1, 14), row25.substr(0, 14));
    EXPECT_EQ(Row(25, 15 + static_cast<int>(shown), 66 - shown), row25.substr(14 + shown));

    Restart("R");
    fill();
    platform::TrapScope trap(LibraryErrorHandler);
    EXPECT_TRUE(platform::RaiseError(error));
    EXPECT_EQ(Screen(), before);
  }
}

TEST_F(Protocol, ALookupMeetingAnotherWorkstationsLockWaitsThenGivesUp) {
  Prepare("<Esc>", "");
  ASSERT_EQ(Run(1, OpAdd, "FIRST").status, StatusOk);
  Open(2, "T", 8);
  ASSERT_TRUE(platform::LockFile(2));
  const auto r = Run(1, OpFind, "FIRST", 4);
  EXPECT_EQ(r.status, StatusLockAbandoned);
  EXPECT_EQ(r.recordNumber, 4);
  EXPECT_EQ(Tones(200), 6);
  ASSERT_TRUE(platform::UnlockFile(2));
  EXPECT_EQ(Run(1, OpFind, "FIRST").recordNumber, 1);
}

// The lookup of a key in an index of one leaf: the shared lock, the header, the root, the
// leaf and the unlock are its five operations; a failure of any one is retried on R.
TEST_F(Protocol, ALookupIsOneSharedLockItsReadsAndTheUnlock) {
  Prepare("", "");
  ASSERT_EQ(Run(1, OpAdd, "FIRST").status, StatusOk);
  for (int skip = 1; skip <= 6; ++skip) {
    Restart("R", "T.INX:57:1:" + std::to_string(skip));
    Open(1, "T", 8);
    const auto r = Run(1, OpFind, "FIRST");
    EXPECT_EQ(r.status, StatusOk) << skip;
    EXPECT_EQ(r.recordNumber, 1) << skip;
    EXPECT_EQ(Tones(3000), skip <= 5 ? 2 : 0) << skip;
  }
}

TEST_F(Protocol, LookupsShareTheIndexAndAWriterWaitsForThem) {
  Prepare("<Esc>", "");
  ASSERT_EQ(Run(1, OpAdd, "FIRST").status, StatusOk);
  Open(2, "T", 8);
  ASSERT_TRUE(platform::LockFileShared(2));  // another workstation's lookup
  EXPECT_EQ(Run(1, OpFind, "FIRST").recordNumber, 1);
  EXPECT_EQ(Tones(200), 0);
  const auto r = Run(1, OpAdd, "SECOND", 4);
  EXPECT_EQ(r.status, StatusLockAbandoned);
  EXPECT_EQ(Tones(200), 6);
  ASSERT_TRUE(platform::UnlockFile(2));
  EXPECT_EQ(Run(1, OpAdd, "SECOND").status, StatusOk);
  EXPECT_EQ(KeyCount(), 2);
}

TEST_F(Protocol, ChangeKeyKeepsTheRecordNumberAndNeverLosesTheKey) {
  Prepare("", "");
  ASSERT_EQ(Run(1, OpAdd, "OLD").recordNumber, 1);
  ASSERT_EQ(Run(1, OpAdd, "TAKEN").recordNumber, 2);
  struct Case {
    const char* from;
    const char* to;
    std::int16_t status;
    std::int32_t recordNumber;
    const char* afterwards;  // the key that must hold record 1
  } cases[] = {
      {"OLD", "NEW", StatusOk, 1, "NEW"},
      {"MISSING", "OTHER", StatusNotFound, 0, "NEW"},
      {"NEW", "TAKEN", StatusDuplicate, 2, "NEW"},
  };
  for (const auto& c : cases) {
    std::int32_t recordNumber = 0;
    std::int16_t status = -1;
    ChangeKey(1, c.from, c.to, recordNumber, status);
    EXPECT_EQ(status, c.status) << c.from << " -> " << c.to;
    EXPECT_EQ(recordNumber, c.recordNumber) << c.from << " -> " << c.to;
    EXPECT_EQ(Run(1, OpFind, c.afterwards).recordNumber, 1) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(Run(1, OpFind, "OLD").status, StatusNotFound);
  EXPECT_EQ(Run(1, OpFind, "OTHER").status, StatusNotFound);
  EXPECT_TRUE(CheckIndex(1).empty());
}

TEST_F(Protocol, FlashStatusShowsTheNoticeForTheAlertAndLeavesTheScreen) {
  Prepare("", "");
  platform::Locate(24, 50);
  platform::Print("something already on the screen");
  const std::string before = Screen();
  struct Case {
    float kind;
    int tones;
  } cases[] = {{1, 1}, {2, 1}, {0, 0}, {7, 1}};
  for (const auto& c : cases) {
    platform::ClearToneLog();
    FlashStatus(24, 60, c.kind);
    EXPECT_EQ(Tones(200), c.tones) << c.kind;
    EXPECT_EQ(Screen(), before) << c.kind;
    EXPECT_EQ(platform::CurrentAttribute(), 0x07) << c.kind;
  }
}

TEST_F(Protocol, UnknownCodesDoNothing) {
  Prepare("", "");
  for (const std::int16_t code : {std::int16_t{0}, std::int16_t{6}}) {
    const auto r = Run(1, code, "X", 3);
    EXPECT_EQ(r.status, -1) << code;
    EXPECT_EQ(r.recordNumber, 3) << code;
  }
  EXPECT_EQ(KeyCount(), 0);
}

}  // namespace
}  // namespace indexfile
