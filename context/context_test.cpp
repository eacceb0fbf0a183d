/*
 * Runs the context functions on a headless platform with a fixed virtual clock and checks both the
 * values that come back and the bytes left in ZEB. The cases start from a plain 50-character form:
 * a write replaces it by a scrambled block, and a read hands out the values and puts the plain
 * form back. ZEB is the state these calls share, so each case sets it first, and the order of
 * writes and reads decides what the next call finds.
 */
#include "context/context.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/machine.h"

namespace {

// The start values are markers: the writer accepts no negative number, so a block cannot hand back
// -7, and Untouched can tell a reader that stored nothing from one that did.
struct Values {
  std::string contextText = "old";
  std::int16_t contextByte8 = -7;
  std::int32_t programNumber = -7;
  std::int16_t language = -7;
  std::int16_t displayMode = -7;
  std::int16_t contextByte12 = -7;

  void Read() {
    context::ReadContextBlock(contextText, contextByte8, programNumber, language, displayMode,
                              contextByte12);
  }
  bool Untouched() const {
    return contextText == "old" && contextByte8 == -7 && programNumber == -7 && language == -7 &&
           displayMode == -7 && contextByte12 == -7;
  }
};

// A plain form as a reader leaves it: year 2554 (byte 54), month 12, number " 42".
std::string PlainContext() {
  // Indexes count from 0 but ZEB's characters from 1: index 15 is character 16, and the three
  // characters from index 18 are characters 19 to 21.
  std::string zeb(50, ' ');
  zeb[15] = 54;
  zeb[16] = 12;
  zeb.replace(18, 3, " 42");
  return zeb;
}

std::string Zeb() { return platform::GetEnv("ZEB").value_or(""); }

class Context : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Settings settings;
    settings.console = platform::ConsoleKind::Headless;
    settings.clock = platform::ClockKind::Virtual;
    settings.now = platform::DateTime{2010, 12, 31, 10, 0, 0};
    ASSERT_TRUE(platform::Start(settings));
  }
  void TearDown() override {
    // Emptied while the platform still runs, so that a test does not hand its context on to the
    // next one.
    platform::SetEnv("ZEB", "");
    platform::Stop();
  }
};

TEST_F(Context, PeriodNameComesFromTheYearAndMonthBytes) {
  platform::SetEnv("ZEB", PlainContext());
  EXPECT_EQ(context::ContextPeriodName(), "Y2554M12");
  std::string zeb = PlainContext();
  zeb[16] = 5;
  platform::SetEnv("ZEB", zeb);
  EXPECT_EQ(context::ContextPeriodName(), "Y2554M05");
  EXPECT_EQ(context::ContextNumber(), 42);
}

TEST_F(Context, NumberIgnoresBlanksAndIsRounded) {
  struct Case {
    // Exactly three characters, so that the replacement below keeps ZEB at 50. "-.6" rounds away
    // from zero to -1, and "9E9" is far beyond 16 bits and is held at 32767.
    std::string number;
    std::int16_t value;
  } cases[] = {{" 42", 42}, {"4 2", 42}, {"  7", 7}, {"abc", 0}, {"   ", 0}, {"-12", -12},
               {"2.6", 3}, {"-.6", -1}, {"1E2", 100}, {"9E9", 32767}};
  for (const auto& c : cases) {
    std::string zeb = PlainContext();
    zeb.replace(18, 3, c.number);
    platform::SetEnv("ZEB", zeb);
    EXPECT_EQ(context::ContextNumber(), c.value) << c.number;
  }
}

TEST_F(Context, ShortValueCountsAsNoContext) {
  // 49 characters is the longest value that still counts as no context.
  for (const std::string& zeb : {std::string(), PlainContext().substr(0, 49)}) {
    platform::SetEnv("ZEB", zeb);
    EXPECT_EQ(context::ContextPeriodName(), "") << zeb.size();
    context::WriteContextBlock("", 1, 1050501, 0, 0, 1);
    EXPECT_EQ(Zeb(), zeb);
    Values values;
    values.Read();
    EXPECT_TRUE(values.Untouched()) << zeb.size();
    EXPECT_EQ(Zeb(), zeb);
  }
  EXPECT_EQ(context::ContextNumber(), 42);  // the 49 characters still hold 19 to 21
}

TEST_F(Context, TwoWritesDifferButReadBackTheSame) {
  std::vector<std::string> written;
  for (int write = 0; write < 2; ++write) {
    platform::SetEnv("ZEB", PlainContext());
    context::WriteContextBlock("AB", 9, 1050501, 1, 2, 0);
    written.push_back(Zeb());
    ASSERT_EQ(written.back().size(), 50u);
    Values values;
    values.Read();
    // The text comes back padded to three characters, so a caller that compares it must allow for
    // the blank.
    EXPECT_EQ(values.contextText, "AB ");
    EXPECT_EQ(values.contextByte8, 9);
    EXPECT_EQ(values.programNumber, 1050501);
    EXPECT_EQ(values.language, 1);
    EXPECT_EQ(values.displayMode, 2);
    EXPECT_EQ(values.contextByte12, 0);
    // the plain form passes the period on, with byte 12's 0 stored as 255
    std::string plain = PlainContext();
    plain[11] = static_cast<char>(255);
    EXPECT_EQ(Zeb(), plain);
    EXPECT_EQ(context::ContextPeriodName(), "Y2554M12");
    platform::Idle(0.5);
  }
  EXPECT_NE(written[0], written[1]);
}

TEST_F(Context, ScrambledValuePassesItsOwnCharacters) {
  platform::SetEnv("ZEB", PlainContext());
  context::WriteContextBlock("", 1, 1050501, 0, 0, 1);
  const std::string scrambled = Zeb();
  // This write finds a scrambled block, not the plain form, and takes characters 13-21 as they
  // stand. Only a read in between would bring the period back for the next writer.
  context::WriteContextBlock("", 1, 1050501, 0, 0, 1);
  Values values;
  values.Read();
  EXPECT_EQ(Zeb().substr(12, 9), scrambled.substr(12, 9));
}

TEST_F(Context, ReaderLeavesAValueThatIsNoBlockAlone) {
  platform::SetEnv("ZEB", PlainContext());
  context::WriteContextBlock("", 1, 1050501, 0, 0, 1);
  std::string bad = Zeb();
  bad[0] = 'z';  // position 122: outside the value
  for (const std::string& zeb : {bad, PlainContext()}) {
    platform::SetEnv("ZEB", zeb);
    Values values;
    values.Read();
    EXPECT_TRUE(values.Untouched());
    EXPECT_EQ(Zeb(), zeb);
  }
}

TEST_F(Context, WriterRefusesValuesThatDoNotFit) {
  std::vector<int> codes;
  platform::TrapScope trap([&](int code) {
    // Skip lets the refused call return, so the test can go on to check ZEB.
    codes.push_back(code);
    return platform::TrapAnswer::Skip;
  });
  platform::SetEnv("ZEB", PlainContext());
  // Byte 8 starts at 1, so 0 is just below its range.
  context::WriteContextBlock("", 0, 1050501, 0, 0, 1);
  EXPECT_EQ(codes, std::vector<int>{platform::kIllegalFunctionCall});
  EXPECT_EQ(Zeb(), PlainContext());
}

}  // namespace
