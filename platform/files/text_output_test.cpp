/*
 * Checks that a TextOutput changes its target only at Commit, and that one destroyed without it
 * leaves the old file alone. Every test gets an emptied directory of its own, so the count of
 * entries there also shows a temporary file left behind.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/test_support.h"

namespace fs = std::filesystem;

namespace {

class TextOutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("text-output-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(platform::Start(platform::testing::Headless()));
  }
  void TearDown() override {
    platform::Stop();
    fs::remove_all(dir_);
  }
  std::string Text() {
    std::ifstream in(dir_ / "out.csv", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::size_t Files() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

TEST_F(TextOutputFile, TheFileTakesItsPlaceWholeAtCommitOnly) {
  std::ofstream(dir_ / "out.csv") << "as it was";
  std::string expected;
  {
    platform::TextOutput output((dir_ / "out.csv").string());
    // The lines come to 2,808,890 bytes, so Write hands over two pieces of just over 1,048,576
    // bytes and Commit the rest.
    for (int i = 0; i < 30000; ++i) {  // several megabytes, handed over in pieces
      const std::string line = "row " + std::to_string(i) + ",\"" + std::string(80, 'x') + "\"\r\n";
      expected += line;
      EXPECT_TRUE(output.Write(line));
    }
    EXPECT_EQ(Text(), "as it was");
    EXPECT_TRUE(output.Commit());
  }
  EXPECT_EQ(Text(), expected);
  EXPECT_EQ(Files(), 1u);
}

TEST_F(TextOutputFile, AnOutputNeverCommittedLeavesNothingBehind) {
  std::ofstream(dir_ / "out.csv") << "as it was";
  {
    platform::TextOutput output((dir_ / "out.csv").string());
    // Of these 2,000,000 bytes one piece is handed over at the 10,486th call, so both written and
    // pending text are dropped.
    for (int i = 0; i < 20000; ++i) output.Write(std::string(100, 'y'));
  }
  EXPECT_EQ(Text(), "as it was");
  EXPECT_EQ(Files(), 1u);
}

}  // namespace
