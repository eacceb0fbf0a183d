/*
 * Checks the sound log file against the calls a program makes to Sound and Beep. Each test works
 * on Settings from Headless, with `soundLog` naming a file where one is wanted, then starts the
 * machine and compares the file's whole contents. The file is read while the machine still runs,
 * which works because each line is written without buffering.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/machine/machine.h"
#include "platform/screen/test_support.h"

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
      .string();
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class SoundLog : public ::testing::Test {
 protected:
  const std::string path_ = TempPath("sound-log");
  // Stopping first closes the log before its file is deleted.
  void TearDown() override {
    platform::Stop();
    std::filesystem::remove(path_);
  }
};

TEST_F(SoundLog, EveryToneIsWrittenAsTheProgramPassedIt) {
  // The line shows the arguments as passed: a duration of -1 is logged as -1, although Sound then
  // lets no time pass for it. Numbers take their shortest exact form, so 1e30 becomes "1e+30" and
  // 2 has no decimals.
  struct Case {
    double frequency, ticks;
    const char* line;
  } cases[] = {
      {3000, 0.1, "tone 3000 0.1"}, {900, 0.5, "tone 900 0.5"}, {200, 2, "tone 200 2"},
      {0, 18.2, "tone 0 18.2"},     {440, -1, "tone 440 -1"},   {1e30, 0.25, "tone 1e+30 0.25"},
      {261.63, 1, "tone 261.63 1"}, {300, 0, "tone 300 0"},
  };
  for (const auto& c : cases) {
    platform::Settings settings = platform::testing::Headless();
    settings.soundLog = path_;
    // The log is appended to, so without this the lines of earlier cases would precede the
    // expected one.
    std::filesystem::remove(path_);
    ASSERT_TRUE(platform::Start(settings));
    platform::Sound(c.frequency, c.ticks);
    EXPECT_EQ(Contents(path_), std::string(c.line) + "\n") << c.frequency << " Hz, " << c.ticks;
  }
}

TEST_F(SoundLog, TonesAndBeepsFollowEachOtherAfterWhatTheFileHeld) {
  { std::ofstream(path_) << "tone 1 1\n"; }
  platform::Settings settings = platform::testing::Headless();
  settings.soundLog = path_;
  ASSERT_TRUE(platform::Start(settings));
  platform::Beep();
  platform::Sound(200, 2);
  platform::Beep();
  EXPECT_EQ(Contents(path_), "tone 1 1\nbeep\ntone 200 2\nbeep\n");
}

TEST_F(SoundLog, AFileThatCannotBeOpenedStopsTheStart) {
  platform::Settings settings = platform::testing::Headless();
  // The parent directory does not exist, so the log cannot be created there.
  settings.soundLog = TempPath("no-such-directory") + "/sounds.log";
  std::string error;
  EXPECT_FALSE(platform::Start(settings, &error));
  EXPECT_NE(error.find("PAYROLL_SOUND_LOG"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST_F(SoundLog, NoFileNamedWritesNothing) {
  ASSERT_TRUE(platform::Start(platform::testing::Headless()));
  platform::Sound(200, 2);
  EXPECT_FALSE(std::filesystem::exists(path_));
  // The tone log in memory is kept whether or not a file is named.
  EXPECT_EQ(platform::ToneLog().size(), 1u);
}

}  // namespace
