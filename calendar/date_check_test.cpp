/*
 * Tests the date and time checks on a headless screen. The fixture starts the platform, writes a
 * row and copies the text memory; each test then calls a check and looks at the mode value, and at
 * the tone log and mostly the screen for traces of a message.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "calendar/calendar.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace {

// A form row; a message on row 25 would scroll the screen with its line end.
constexpr std::int16_t kRow = 20;

class DateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Settings settings;
    settings.console = platform::ConsoleKind::Headless;
    settings.clock = platform::ClockKind::Virtual;
    settings.now = platform::DateTime{2010, 3, 5, 10, 0, 0};
    ASSERT_TRUE(platform::Start(settings));
    platform::Locate(kRow, 1);
    // With text in the row, a check that left the whole row blank would fail the comparison.
    platform::Print("the row as the form left it");
    std::memcpy(before_, platform::TextMemory(false), sizeof before_);
  }
  void TearDown() override { platform::Stop(); }

  bool ScreenUnchanged() const {
    return std::memcmp(before_, platform::TextMemory(false), sizeof before_) == 0;
  }

  // The beep and the two tones of a flashed message.
  static bool Flashed() {
    const auto& log = platform::ToneLog();
    // The size is tested first so that the indexes are valid, and it also rules out a second
    // message.
    return log.size() == 3 && log[0].frequency == -1 && log[1].frequency == 200 &&
           log[2].frequency == 300;
  }

 private:
  std::uint8_t before_[platform::kTextMemorySize]{};
};

TEST_F(DateCheck, MonthLengthModeShowsNothing) {
  float mode = 999;
  // 2551 + 1 = 2552 is a multiple of 4, so this February has 29 days.
  calendar::CheckDate("01-02-2551", 1, 1, mode);
  EXPECT_EQ(mode, 29);
  EXPECT_TRUE(platform::ToneLog().empty());
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(DateCheck, ValidDateLeavesTheModeAsItWas) {
  // Day 00 passes as valid, and modes 1 and 7 both read a Buddhist-era year.
  struct Case {
    const char* date;
    float mode;
  } cases[] = {{"29-02-2008", 2}, {"00-04-2553", 1}, {"31-12-2553", 7}};
  for (const auto& c : cases) {
    float mode = c.mode;
    calendar::CheckDate(c.date, kRow, 40, mode);
    EXPECT_EQ(mode, c.mode) << c.date;
  }
  EXPECT_TRUE(platform::ToneLog().empty());
  EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(DateCheck, RefusedDateFlashesAndSetsNinetyNine) {
  for (const float given : {1.0f, 2.0f}) {
    // Flashed wants exactly three tones, so those of the previous round must go. The date fails in
    // both eras: neither 2009 + 1 nor 2009 is a multiple of 4.
    platform::ClearToneLog();
    float mode = given;
    calendar::CheckDate("29-02-2009", kRow, 40, mode);
    EXPECT_EQ(mode, 99) << given;
    EXPECT_TRUE(Flashed()) << given;
    EXPECT_TRUE(ScreenUnchanged()) << given;
  }
}

TEST_F(DateCheck, ValidTimeSetsZeroEvenAfterARefusal) {
  // Starting from 99 proves that the check really writes the 0.
  float mode = 99;
  calendar::CheckTime("23:59", kRow, 40, mode);
  EXPECT_EQ(mode, 0);
  calendar::CheckTime("24:00", kRow, 40, mode);
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(platform::ToneLog().empty());
}

TEST_F(DateCheck, RefusedTimeFlashesAndSetsNinetyNine) {
  float mode = 0;
  calendar::CheckTime("12:60", kRow, 40, mode);
  EXPECT_EQ(mode, 99);
  EXPECT_TRUE(Flashed());
  EXPECT_TRUE(ScreenUnchanged());
}

}  // namespace
