/*
 * Keeps one process-wide table of system calls, which starts as a copy of the real one and which a
 * scope overwrites and later restores. Nested scopes must end in reverse order, or an older table
 * replaces a newer one. The swap takes no lock, so no other thread may be calling through the
 * table meanwhile.
 */
#include "platform/files/system_calls.h"

#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace platform::detail {
namespace {

// open and fcntl are variadic, so lambdas with fixed parameters give them the pointer types the
// table needs.
constexpr SystemCalls kReal = {
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .close = ::close,
    .read = ::read,
    .write = ::write,
    .pread = ::pread,
    .pwrite = ::pwrite,
    .lseek = ::lseek,
    .ftruncate = ::ftruncate,
    .lock = [](int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); },
    .fstat = [](int fd, struct stat* st) { return ::fstat(fd, st); },
    .fsync = ::fsync,
    .fdatasync = ::fdatasync,
    .fadvise = ::posix_fadvise,
    .mmap = ::mmap,
    .munmap = ::munmap,
    .unlink = ::unlink,
    .rename = [](const char* from, const char* to, unsigned flags) {
      return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
    },
    .link = ::link,
    .stat = [](const char* path, struct stat* st) { return ::stat(path, st); },
    .mkdir = ::mkdir,
    .poll = ::poll,
};

// Constant initialisation makes the table usable even from static constructors in other files.
constinit SystemCalls inForce = kReal;

}  // namespace

const SystemCalls& RealSystemCalls() { return kReal; }

const SystemCalls& Sys() { return inForce; }

// The given table is copied, so a temporary may be passed.
SystemCallsScope::SystemCallsScope(const SystemCalls& calls) : previous_(std::exchange(inForce, calls)) {}

SystemCallsScope::~SystemCallsScope() { inForce = previous_; }

}  // namespace platform::detail
