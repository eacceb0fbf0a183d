/*
 * Checks how the platform finds the running program's directory and the files beside it, and what
 * a change of working directory does to DOS paths and a relative screen dump. The working
 * directory belongs to the whole process, so the fixture enters a scratch tree before each test
 * and puts the old directory back afterwards. Tests that need the machine start it themselves, and
 * TearDown stops it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/test_support.h"

namespace fs = std::filesystem;

namespace {

class ProgramDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name together keep concurrent runs and neighbouring tests out of
    // each other's trees.
    dir_ = fs::temp_directory_path() / ("progdir-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "start");
    fs::create_directories(dir_ / "other");
    old_ = fs::current_path();
    fs::current_path(dir_ / "start");
  }
  void TearDown() override {
    platform::Stop();
    // Going back comes before the deletion: a process left standing in a removed directory could
    // not read its current path in the next SetUp.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_;
};

TEST_F(ProgramDirectory, IsTheDirectoryOfTheRunningExecutable) {
  const fs::path directory = platform::ProgramDirectory();
  EXPECT_TRUE(directory.is_absolute());
  EXPECT_TRUE(fs::exists(directory / "platform_test")) << directory;
}

// A file that comes with the programs: the working directory's own first, then the one
// beside the executable; none when neither has it, and looking makes no file.
TEST_F(ProgramDirectory, AProgramFileIsTheWorkingDirectorysElseTheOneBesideTheProgram) {
  const std::string name = "ProgramFile-" + std::to_string(::getpid()) + ".THp";
  const fs::path beside = fs::path(platform::ProgramDirectory()) / name;
  EXPECT_EQ(platform::ProgramFile(name), std::nullopt);
  EXPECT_FALSE(fs::exists(dir_ / "start" / name));

  std::ofstream(beside) << "x";
  EXPECT_EQ(platform::ProgramFile(name), beside.string());
  std::ofstream(dir_ / "start" / name) << "x";
  EXPECT_EQ(platform::ProgramFile(name), name);
  // This file lies beside the executable, outside `dir_`, so TearDown would leave it behind.
  fs::remove(beside);
}

TEST_F(ProgramDirectory, DosPathsResolveFromTheNewWorkingDirectory) {
  ASSERT_TRUE(platform::Start(platform::testing::Headless()));
  ASSERT_TRUE(platform::ChangeDirectory((dir_ / "other").string()));
  ASSERT_TRUE(platform::OpenFile(1, "TABLE.DAT", 10));
  platform::CloseFile(1);
  EXPECT_TRUE(fs::exists(dir_ / "other" / "TABLE.DAT"));
  EXPECT_FALSE(fs::exists(dir_ / "start" / "TABLE.DAT"));
}

TEST_F(ProgramDirectory, ADirectoryThatCannotBeEnteredLeavesTheWorkingDirectory) {
  // The length 7 counts five letters, the zero byte and the `x`; without it the string would end
  // at the zero byte.
  const std::string cases[] = {"", (dir_ / "missing").string(), std::string("other\0x", 7)};
  for (const auto& path : cases) {
    EXPECT_FALSE(platform::ChangeDirectory(path)) << path;
    EXPECT_EQ(fs::current_path(), dir_ / "start") << path;
  }
}

TEST_F(ProgramDirectory, ARelativeScreenDumpGoesWhereTheProgramStartedAfterItChangedDirectory) {
  auto settings = platform::testing::Headless();
  settings.screenDump = "dump.txt";
  ASSERT_TRUE(platform::Start(settings));
  ASSERT_TRUE(platform::ChangeDirectory("../other"));
  platform::Stop();
  EXPECT_TRUE(fs::exists(dir_ / "start" / "dump.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "other" / "dump.txt"));
}

}  // namespace
