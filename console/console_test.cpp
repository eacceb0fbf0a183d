#include "console/console.h"

#include <gtest/gtest.h>

#include <cmath>

#include "codec/codec.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

using namespace std::string_literals;

namespace {

using platform::testing::Attr;
using platform::testing::Char;
using platform::testing::Headless;

// Each test starts the platform itself, because keys must be scripted beforehand and two tests
// need a clock just before midnight.
class Console : public ::testing::Test {
 protected:
  void Begin(std::string keys = "") { ASSERT_TRUE(platform::Start(Headless(std::move(keys)))); }
  void TearDown() override {
    // The mode is a static that outlives the test, so a leftover 2 would recolour later tests.
    console::SetDisplayMode(0);
    platform::Stop();
  }
};

// With 7 on 7 the remainders by 8 match, so the foreground becomes 8 and the attribute 0x78.
// Background 1 is in the dark table but foreground 12 is not, so 12 on 1 stays 0x1C, while 10 on 4
// is in both tables and turns into 0x70.
TEST_F(Console, SetColourFollowsTheDisplayModeRule) {
  Begin();
  struct Case {
    std::int16_t mode, foreground, background;
    std::uint8_t attribute;
  } cases[] = {
      {0, 15, 7, 0xF0},  // blinking black (16) on light grey
      {0, 7, 7, 0x78},   // dark grey on light grey
      {0, 14, 0, 0x0E},  // stays yellow on black
      {0, 1, 0, 0x70},   // black on light grey
      {0, 10, 4, 0x70},
      {0, 12, 1, 0x1C},
      {0, 0, 11, 0x30},  // background 11 shows as 3
      {2, 14, 4, 0x07},  // mode 2: everything light grey on black
      {1, 1, 0, 0x01},   // other modes: unchanged
  };
  for (const auto& c : cases) {
    console::SetDisplayMode(c.mode);
    console::SetColour(c.foreground, c.background);
    EXPECT_EQ(platform::CurrentAttribute(), c.attribute)
        << "mode " << c.mode << " pair " << c.foreground << "," << c.background;
  }
}

TEST_F(Console, ScreenRunSavesAndRestoresLengthPlusOneCells) {
  Begin();
  struct Case {
    std::int16_t column;
    float length;
    // The last column is column + length rounded, halves to even, and it is included: 10 + 2.5 =
    // 12.5 gives 12, so columns 10-12 are 3 cells, while 13.5 gives 14 and 5 cells. Length -1 ends
    // at column 0, before the start, so nothing is saved.
    std::size_t cells;
  } cases[] = {{1, 45, 46}, {5, 15, 16}, {1, 0, 1}, {10, 2.5f, 3}, {10, 3.5f, 5},
               // column + length is a single-precision sum: 1.49999997 is 1.5 there
               {1, 0.49999997f, 2}, {1, -1, 0}};
  for (const auto& c : cases) {
    std::string saved;
    console::ScreenRun(25, c.column, c.length, 0, saved);
    EXPECT_EQ(saved.size(), 2 * c.cells) << "column " << c.column << " length " << c.length;
  }
  platform::Locate(25, 5);
  platform::Print("abcdefghijklmnopqrstuvwxyz");
  std::string saved;
  console::ScreenRun(25, 5, 15, 0, saved);
  // The literal is split because \x07b would be read as one escape.
  EXPECT_EQ(saved.substr(0, 4), "a\x07" "b\x07");
  platform::Locate(25, 1);
  platform::Print(std::string(40, '#'));
  console::ScreenRun(25, 5, 15, 1, saved);
  // The restored run is columns 5-20, "a" to "p"; the # on either side shows that nothing beyond
  // it was written.
  EXPECT_EQ(Char(25, 4), '#');
  EXPECT_EQ(Char(25, 5), 'a');
  EXPECT_EQ(Char(25, 20), 'p');
  EXPECT_EQ(Char(25, 21), '#');
  EXPECT_EQ(platform::CursorColumn(), 5);
}

TEST_F(Console, ScreenRunRefusesShortBuffersAndRunsOffTheScreen) {
  Begin();
  std::vector<int> codes;
  platform::TrapScope scope([&](int code) {
    codes.push_back(code);
    return platform::TrapAnswer::Skip;
  });
  std::string shortBuffer = "ab";
  console::ScreenRun(1, 1, 5, 1, shortBuffer);
  std::string saved;
  console::ScreenRun(25, 70, 20, 0, saved);
  console::ScreenRun(0, 1, 1, 0, saved);
  for (const float huge : {1e30f, -1e30f, 5e18f, std::nanf("")}) {
    console::ScreenRun(1, 1, huge, 0, saved);
    console::ScreenRun(1, 1, huge, 1, saved);
  }
  // Three single calls fail, then four lengths in two modes, each with error 5. The blank at (1,
  // 1) shows that the short buffer was not written even in part.
  EXPECT_EQ(codes, (std::vector<int>(3 + 8, 5)));
  EXPECT_EQ(Char(1, 1), ' ');
}

TEST_F(Console, WindowsBlankAndScrollWithLightGreyOnBlack) {
  Begin();
  platform::Color(15, 4);
  platform::ClearScreen();
  console::ClearWindow(2, 2, 24, 79);
  EXPECT_EQ(Attr(1, 1), 0x4F);
  EXPECT_EQ(Attr(2, 2), 0x07);
  EXPECT_EQ(Attr(24, 79), 0x07);
  EXPECT_EQ(Attr(24, 80), 0x4F);
  platform::Locate(3, 3);
  platform::Print("x");
  console::ScrollWindowUp(2, 3, 4, 3);
  EXPECT_EQ(Char(2, 3), 'x');
  console::ScrollWindowDown(2, 3, 4, 3);
  console::ScrollWindowDown(2, 3, 4, 3);
  EXPECT_EQ(Char(4, 3), 'x');
  EXPECT_EQ(Char(2, 3), ' ');
}

TEST_F(Console, ToneSignalPausesHalfTheTimeBetweenTwoTones) {
  Begin();
  console::ToneSignal(1);
  const auto& log = platform::ToneLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].frequency, 200);
  EXPECT_EQ(log[0].ticks, 2);
  EXPECT_EQ(log[1].frequency, 300);
  // Two ticks at 18.2 a second are about 0.11 s, then comes half of the 1 s asked for.
  EXPECT_NEAR(log[1].at - log[0].at, 2 / 18.2 + 0.5, 1e-6);
}

TEST_F(Console, ToneSignalWaitsAcrossMidnight) {
  ASSERT_TRUE(platform::Start(Headless("", 23, 59, 59)));
  platform::Idle(0.8);  // 86399.8: the half second ends after midnight
  console::ToneSignal(1);
  const auto& log = platform::ToneLog();
  ASSERT_EQ(log.size(), 2u);
  // The clock starts again from 0 at midnight, so the second tone's time is the smaller one until
  // a day's 86400 seconds are added.
  const double waited = log[1].at + 86400 - log[0].at;
  EXPECT_NEAR(waited, 2 / 18.2 + 0.5, 1e-3);
  EXPECT_EQ(platform::Now().day, 1);
}

// The clock goes from just under 86400 to 0, so a wait for a reading of 86400 would never end.
TEST_F(Console, ToneSignalEndingAtMidnightReturnsAtMidnight) {
  ASSERT_TRUE(platform::Start(Headless("", 23, 59, 59)));
  platform::Idle(0.5 - 2 / 18.2);  // the first tone ends at 86399.5: the pause ends at 86400
  console::ToneSignal(1);
  const auto& log = platform::ToneLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NEAR(log[1].at, 0.0, 1e-6);
  EXPECT_EQ(platform::Now().day, 1);
}

TEST_F(Console, FlashMessageShowsAndRestoresTheLine) {
  Begin();
  platform::Locate(10, 1);
  platform::Print(std::string(80, '.'));
  float language = 2;
  console::FlashMessage("Date", 10, 5, language);
  EXPECT_EQ(language, 99);
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(Char(10, c), '.') << c;
  const auto& log = platform::ToneLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].frequency, -1);  // the beep first
  EXPECT_EQ(platform::CurrentAttribute(), 0x07);
}

TEST_F(Console, FlashMessageOnTheBottomRowLeavesTheScreenAsItWas) {
  Begin();
  platform::Locate(1, 1);
  platform::Print("top line");
  platform::Locate(25, 1);
  platform::Print(std::string(79, '_'));
  const std::string before = platform::ScreenDumpText();
  float language = 0;
  console::FlashMessage("Date", 25, 1, language);
  const std::string after = platform::ScreenDumpText();
  // The restore moves the cursor to the message's start, so the dumps are compared only up to
  // their cursor entry.
  EXPECT_EQ(after.substr(0, after.rfind("cursor")), before.substr(0, before.rfind("cursor")));
  EXPECT_EQ(Char(1, 1), 't');
}

TEST_F(Console, FlashMessageIsBlackOnLightGreyInEveryDisplayMode) {
  // A message too wide to save on the bottom row stays on the screen when the restore
  // fails, and the trap looks at it then.
  for (const int mode : {0, 1, 2}) {
    Begin();
    console::SetDisplayMode(static_cast<std::int16_t>(mode));
    std::vector<std::uint8_t> shown;
    platform::TrapScope scope([&](int) {
      shown.push_back(Attr(25, 1));
      return platform::TrapAnswer::Skip;
    });
    float language = 2;
    console::FlashMessage(std::string(72, 'x'), 25, 1, language);
    // The first trap is the failed save, before the message is drawn; the second is the failed
    // restore, so only shown[1] holds the message's colour.
    ASSERT_EQ(shown.size(), 2u) << "mode " << mode;
    EXPECT_EQ(Char(25, 1), 'x') << "mode " << mode;
    EXPECT_EQ(shown[1], 0x70) << "mode " << mode;
    EXPECT_EQ(platform::CurrentAttribute(), 0x07) << "mode " << mode;
  }
}

TEST_F(Console, FlashMessagePlacement) {
  // The restore leaves the cursor where the message started. A 20-byte text at column 60:
  // " กรุณา KEY " + text + "ใหม่ " is 36 bytes, too wide there.
  struct Case {
    std::string text;
    std::int16_t column;
    float language;
    // At column 59 the sum is 59 + 13 + 8 = 80, one more than still fits, and the message moves to
    // column 1.
    int start;
  } cases[] = {
      {std::string(20, 'x'), 60, 0, 1},
      {"Date", 58, 2, 58},  // "Date ERROR " = 11, W = 13: 58 + 13 + 8 = 79
      {"Date", 59, 2, 1},
  };
  for (const auto& c : cases) {
    Begin();
    float language = c.language;
    console::FlashMessage(c.text, 12, c.column, language);
    EXPECT_EQ(platform::CursorRow(), 12) << c.text << " at " << c.column;
    EXPECT_EQ(platform::CursorColumn(), c.start) << c.text << " at " << c.column;
  }
}

TEST_F(Console, ChooseKeyAcceptsOnlyAllowedKeysAndEsc) {
  struct Case {
    std::string keys;
    std::string allowed;
    std::string keyIn;
    // The first match counts, compared upper-cased: in "YyNn" both y and Y give 1, and n gives 3.
    // Esc comes after the four allowed keys as 5, or as 1 when none are allowed.
    float position;
    // F1 arrives as a NUL and its scan code 59, which is ';'. The s suffix keeps the leading NUL.
    std::string keyOut;
  } cases[] = {
      {"xy", "YyNn", "", 1, "y"},
      {"Y", "YyNn", "", 1, "Y"},
      {"n", "YyNn", "", 3, "n"},
      {"<Esc>", "YyNn", "", 5, "\x1b"},
      {"<F1>ก<Esc>", "YyNn", "", 5, "\x1b"},  // function keys and Thai letters ignored
      {"<F1>", "YyNn", "F", 0, "\0;"s},
      {"<F1>y", "YyNn", "f", 0, "\0;"s},
      {"ab<Esc>", "", "", 1, "\x1b"},
      {"r", "R", "", 1, "r"},
  };
  for (const auto& c : cases) {
    Begin(c.keys);
    // No case expects -1, so a position left unset fails the check, even where 0 is expected.
    float position = -1;
    std::string key = c.keyIn;
    console::ChooseKey(c.allowed, position, key);
    EXPECT_EQ(position, c.position) << c.keys << " / " << c.allowed;
    EXPECT_EQ(key, c.keyOut) << c.keys << " / " << c.allowed;
  }
}

}  // namespace
