// The operating system's calls the platform makes for files and for waiting, through one
// table, so that a test can make any of them fail, be interrupted or do only part of its
// work. The table in force is the system's own unless a test replaces it for a scope.
// Nothing outside platform/ includes this.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace platform::detail {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  ssize_t (*pread)(int fd, void* buffer, std::size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buffer, std::size_t count, off_t offset);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*ftruncate)(int fd, off_t length);
  // fcntl with a lock command (F_OFD_SETLK and the like).
  int (*lock)(int fd, int command, struct flock* lock);
  int (*fstat)(int fd, struct stat* st);
  int (*fsync)(int fd);
  int (*fdatasync)(int fd);
  int (*fadvise)(int fd, off_t offset, off_t length, int advice);  // an error number, as posix_fadvise
  void* (*mmap)(void* address, std::size_t length, int protection, int flags, int fd, off_t offset);
  int (*munmap)(void* address, std::size_t length);
  int (*unlink)(const char* path);
  int (*rename)(const char* from, const char* to, unsigned flags);  // renameat2 in the working directory
  int (*link)(const char* from, const char* to);
  int (*stat)(const char* path, struct stat* st);
  int (*mkdir)(const char* path, mode_t mode);
  int (*poll)(pollfd* fds, nfds_t count, int timeoutMilliseconds);
};

// The system's own calls.
const SystemCalls& RealSystemCalls();
// The table in force.
const SystemCalls& Sys();

// Puts a table in force for the lifetime of the scope; the one before comes back afterwards.
class SystemCallsScope {
 public:
  explicit SystemCallsScope(const SystemCalls& calls);
  ~SystemCallsScope();
  SystemCallsScope(const SystemCallsScope&) = delete;
  SystemCallsScope& operator=(const SystemCallsScope&) = delete;

 private:
  SystemCalls previous_;
};

// Makes the call again as long as a signal interrupted it before it did anything (it
// returned -1 with EINTR).
template <typename Call>
auto Uninterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace platform::detail
