#include "report/error_trap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "codec/codec.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer.h"
#include "platform/screen/screen.h"

namespace fs = std::filesystem;

namespace {

std::string Row25() {
  std::string row;
  for (int c = 1; c <= 80; ++c) row += static_cast<char>(platform::TextMemory(false)[(24 * 80 + c - 1) * 2]);
  return row;
}

std::string Attributes25() {
  std::string row;
  for (int c = 1; c <= 80; ++c) row += static_cast<char>(platform::TextMemory(false)[(24 * 80 + c - 1) * 2 + 1]);
  return row;
}

// A machine whose channel 1 holds a file with injected failures, under the report's trap.
class ReportTrap : public ::testing::Test {
 protected:
  void Begin(const std::string& faults, const std::string& keys) {
    platform::Settings s;
    s.console = platform::ConsoleKind::Headless;
    s.clock = platform::ClockKind::Virtual;
    s.keys = keys;
    s.faults = faults;
    path_ = (fs::temp_directory_path() / ("trap-" + std::to_string(::getpid()) + ".dat")).string();
    s.lpt1 = path_ + ".prn";
    ASSERT_TRUE(platform::Start(s));
    report::RetryCount() = 0;
    platform::Locate(25, 1);
    platform::Print(std::string(80, '='));
    before_ = Row25();
    beforeAttributes_ = Attributes25();
  }
  void TearDown() override {
    platform::Stop();
    fs::remove(path_);
    fs::remove(path_ + ".prn");
  }
  // Counts the " Please Wait ! " flashes (each sounds 200 Hz) and the alarms (3000 Hz first).
  int Count(double frequency) {
    int n = 0;
    for (const auto& t : platform::ToneLog()) n += t.frequency == frequency;
    return n;
  }
  std::string path_, before_, beforeAttributes_;
  platform::TrapScope trap_{report::ReportErrorTrap};
};

TEST_F(ReportTrap, FileInUseIsRetriedFourTimesOnItsOwnThenPrompted) {
  Begin("TRAP-" + std::to_string(::getpid()) + ".DAT:70:5", "R");
  EXPECT_TRUE(platform::OpenFile(1, path_, 4));
  EXPECT_EQ(Count(200), 5);   // every failure flashes
  EXPECT_EQ(Count(3000), 2);  // one alarm, two 3000 Hz tones
  EXPECT_EQ(report::RetryCount(), 0);
  EXPECT_EQ(Row25(), before_);
  EXPECT_EQ(Attributes25(), beforeAttributes_);
}

TEST_F(ReportTrap, TheCountIsNotResetByASuccessfulRetry) {
  Begin("TRAP-" + std::to_string(::getpid()) + ".DAT:70:3,TRAP-" + std::to_string(::getpid()) +
            ".DAT:70:2:4",
        "<Esc>");
  EXPECT_TRUE(platform::OpenFile(1, path_, 4));  // three automatic retries
  EXPECT_EQ(report::RetryCount(), 3);
  EXPECT_EQ(Count(3000), 0);
  std::array<std::uint8_t, 4> rec{};
  // The next failure retries on its own once more (count 4); the one after prompts, and
  // Esc skips the read.
  EXPECT_FALSE(platform::ReadRecord(1, 1, rec));
  EXPECT_EQ(report::RetryCount(), 99);
  EXPECT_EQ(Count(3000), 2);
}

TEST_F(ReportTrap, PromptShowsTheMessageAndTheRetryKey) {
  // With no keys left the program ends at the prompt, so the bottom line shows it.
  struct Case {
    int code;
    std::u8string prompt;
  } cases[] = {
      {27, u8" Out Of Paper : กด [R]etry"},
      {63, u8" Bad Record Number "},
      {76, u8" Some Error Happen !!!   76 : กด [R]etry"},
      {70, u8" ระบบแฟ้มงานถูกใช้อยู่ : กด [R]etry"},
  };
  for (const auto& c : cases) {
    Begin("LPT1:" + std::to_string(c.code) + ":9", "");
    report::RetryCount() = 4;  // the next file-in-use failure prompts
    try {
      platform::PrintText("x");
      ADD_FAILURE() << c.code << ": no prompt";
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.status, 3);
    }
    const std::string prompt = codec::Tis(c.prompt);
    EXPECT_EQ(Row25().substr(0, prompt.size()), prompt) << c.code;
    EXPECT_EQ(Row25().substr(prompt.size()), before_.substr(prompt.size())) << c.code;
    EXPECT_EQ(Attributes25()[1], '\x4A') << c.code;
    if (prompt.back() == 'y') {
      EXPECT_EQ(Attributes25()[prompt.size() - 6], '\x4F') << c.code;
    }
  }
}

TEST_F(ReportTrap, RetryOrGiveUpAfterThePrompt) {
  struct Case {
    int code;
    std::string keys;
    bool ends;        // the program ends
    bool succeeds;    // the output went out in the end
  } cases[] = {
      {27, "R", false, true},          // paper loaded: the piece is printed again
      {63, "Rr<Esc>", true, false},   // no retry offered: only Esc, which ends
      {76, "<Esc>", true, false},
      {70, "<Esc>", false, false},    // skipped
  };
  for (const auto& c : cases) {
    Begin("LPT1:" + std::to_string(c.code) + ":1", c.keys);
    report::RetryCount() = 4;
    bool ended = false;
    bool succeeded = false;
    try {
      succeeded = platform::PrintText("x");
    } catch (const platform::ProgramEnd& end) {
      ended = true;
      EXPECT_EQ(end.status, 0) << c.code;
    }
    EXPECT_EQ(ended, c.ends) << c.code;
    EXPECT_EQ(succeeded, c.succeeds) << c.code;
    if (!ended) {
      EXPECT_EQ(Row25(), before_) << c.code;
    }
  }
}

TEST(ReportTrapMessages, EveryCodeHasItsText) {
  EXPECT_EQ(report::ErrorMessage(70), codec::Tis(u8" ระบบแฟ้มงานถูกใช้อยู่ "));
  EXPECT_EQ(report::ErrorMessage(5), " Illegal Function Call ");
  EXPECT_EQ(report::ErrorMessage(72), " Disk-Media Error ");
  EXPECT_EQ(report::ErrorMessage(76), " Some Error Happen !!!   76 ");
}

}  // namespace
