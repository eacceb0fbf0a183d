/*
 * Collects bytes in a temporary file in the target's own directory, then renames it over the
 * target. Begin creates that file on demand for Write and Commit, so a Commit without a Write
 * yields an empty file. Commit syncs and closes before renaming, and closed_ marks that only the
 * rename is left. Discard drops whatever remains and resets the state.
 */
#include "platform/files/replacing_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/files/system_calls.h"
#include "platform/machine/machine.h"

namespace platform::detail {
namespace {

// ".NAME.part-PID-N" in the directory of `path`.
std::string TemporaryBeside(const std::string& path) {
  // The counter keeps names distinct when one process has several outputs for the same path.
  static unsigned serial = 0;
  const auto slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return directory + "." + name + ".part-" + std::to_string(::getpid()) + "-" +
         std::to_string(++serial);
}

}  // namespace

Failure ReplacingFile::Begin() {
  if (fd_ >= 0 || closed_) return {};
  temporary_ = TemporaryBeside(path_);
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  fd_ = Uninterrupted([&] { return Sys().open(temporary_.c_str(), flags, 0666); });
  if (fd_ < 0) return SystemFailure(errno, errno == ENOENT);
  return {};
}

Failure ReplacingFile::Write(std::string_view bytes) {
  if (spoilt_) return spoilt_;
  if (const Failure failure = Begin()) return failure;
  const off_t start = Sys().lseek(fd_, 0, SEEK_END);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = Sys().write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const Failure failure = n < 0 ? SystemFailure(errno) : Failure(kDeviceIoError, 0, "the device took nothing");
      // If 40 of 60 bytes landed after a start of 100, the file is cut back to 100; the next Write
      // seeks to the end again because ftruncate leaves the file offset alone.
      if (start < 0 || Uninterrupted([&] { return Sys().ftruncate(fd_, start); }) != 0) spoilt_ = failure;
      return failure;
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

Failure ReplacingFile::Commit() {
  if (spoilt_) return spoilt_;
  if (const Failure failure = Begin()) return failure;
  if (!closed_) {
    // A full disk or a failing device shows here, before the file is given its name; after
    // a good fsync closing has nothing left to report.
    if (Uninterrupted([&] { return Sys().fsync(fd_); }) != 0) return SystemFailure(errno);
    Sys().close(fd_);
    fd_ = -1;
    closed_ = true;
  }
  // A failed rename keeps temporary_ and closed_, so the next Commit retries from here.
  if (Uninterrupted([&] { return Sys().rename(temporary_.c_str(), path_.c_str(), 0); }) != 0) {
    return SystemFailure(errno);
  }
  temporary_.clear();
  closed_ = false;
  return {};
}

void ReplacingFile::Discard() {
  if (fd_ >= 0) Sys().close(fd_);
  if (!temporary_.empty()) Sys().unlink(temporary_.c_str());
  fd_ = -1;
  temporary_.clear();
  closed_ = false;
  spoilt_ = Failure();
}

}  // namespace platform::detail
