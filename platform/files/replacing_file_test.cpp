#include "platform/files/replacing_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/files/system_calls.h"
#include "platform/machine/machine.h"

namespace {

namespace fs = std::filesystem;
using platform::detail::ReplacingFile;
using platform::detail::SystemCalls;

// While the disk is full a write takes 3 bytes, then nothing more; taking a part back fails.
bool gFullDisk = false;
bool gTookPart = false;

SystemCalls FullDiskThatKeepsWhatItTook() {
  SystemCalls calls = platform::detail::RealSystemCalls();
  calls.write = [](int fd, const void* buffer, std::size_t count) -> ssize_t {
    if (!gFullDisk) return platform::detail::RealSystemCalls().write(fd, buffer, count);
    if (!gTookPart) {
      gTookPart = true;
      return platform::detail::RealSystemCalls().write(fd, buffer, std::min<std::size_t>(count, 3));
    }
    errno = ENOSPC;
    return -1;
  };
  calls.ftruncate = [](int, off_t) {
    errno = EIO;
    return -1;
  };
  return calls;
}

// A failing write whose part cannot be taken back spoils the file: no later write or commit
// makes a file that lacks the bytes written before it.
TEST(ReplacingFile, APartThatCannotBeTakenBackSpoilsTheFileUntilDiscarded) {
  const fs::path dir = fs::temp_directory_path() / ("replacing-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "out.txt").string();
  const platform::detail::SystemCallsScope scope(FullDiskThatKeepsWhatItTook());
  ReplacingFile file(path);
  ASSERT_FALSE(file.Write("abc"));
  gFullDisk = true;
  EXPECT_EQ(file.Write("defgh").dosError, platform::kDiskFull);
  gFullDisk = false;
  EXPECT_EQ(file.Write("defgh").dosError, platform::kDiskFull);  // a retry still fails
  EXPECT_EQ(file.Commit().dosError, platform::kDiskFull);
  EXPECT_FALSE(fs::exists(path));
  file.Discard();
  ASSERT_FALSE(file.Write("fresh"));
  ASSERT_FALSE(file.Commit());
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "fresh");
  fs::remove_all(dir);
}

}  // namespace
