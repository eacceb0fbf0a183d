// Files on channels, opened for shared random access with fixed-length records.
//
// DOS enforced byte-range locks on every read and write; Linux does not. Each read or
// write therefore takes a momentary open-file-description lock on its own region (shared
// for a read, exclusive for a write), tried for a while like every lock, and releases it
// right after: a region that another open file holds locked fails with error 70, without
// a window between a probe and the access. A channel that holds its own whole-file lock,
// shared or exclusive, needs no momentary lock (taking one would split its lock). Every
// channel has its own open file description, so closing one never drops the locks of
// another. Under its whole-file lock no other channel writes, so on a local disk a channel
// reads its records straight from a mapping of the file, which the page cache keeps in
// step with every write.
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/internal.h"
#include "platform/system_calls.h"

namespace platform {

using detail::Failure;
using detail::Guarded;
using detail::Sys;
using detail::SystemFailure;
using detail::Uninterrupted;

namespace {

enum class WholeFile { Unlocked, Shared, Exclusive };

struct Channel {
  int fd = -1;
  int recordLength = 0;
  WholeFile lock = WholeFile::Unlocked;
  std::string path;  // the DOS path as the program gave it
  std::string name;  // file name without directory, for fault injection
  const std::uint8_t* map = nullptr;  // `capacity` bytes, of which the file holds `mapped`
  std::size_t capacity = 0;
  std::size_t mapped = 0;
  // The file system's client may cache (see below); something was written under the
  // whole-file lock and is not yet known to have reached the server.
  bool clientCaches = false;
  bool unflushed = false;
};

std::array<Channel, kMaxChannel + 1>& Channels() {
  static std::array<Channel, kMaxChannel + 1> channels;
  return channels;
}

constexpr int kFileAlreadyOpen = 55;
// How long a lock that meets another file's lock keeps trying before it reports the
// conflict, as DOS retried a sharing conflict by itself before it failed the call. What
// another workstation locks for one operation is free again well within it, also over a
// network (tens of milliseconds on a 2 ms link, some hundreds with several workstations
// busy on one table); a lock that is really held lasts longer and becomes error 70.
constexpr double kLockPatienceSeconds = 1.0;
// Between attempts the pause doubles up to a few round trips of a slow link.
constexpr double kFirstLockPause = 100e-6;
constexpr double kLongestLockPause = 2e-3;

// Takes (type F_RDLCK / F_WRLCK) or releases (F_UNLCK) a lock on [start, start+length);
// length 0 means to the end of the file and beyond.
Failure SetLock(int fd, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  double deadline = -1;  // the clock is read only once a first attempt met another lock
  double pause = kFirstLockPause;
  for (;;) {
    if (Sys().lock(fd, F_OFD_SETLK, &lock) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return SystemFailure(errno);
    const int conflict = errno;
    const double now = detail::SteadySeconds();
    if (deadline < 0) deadline = now + kLockPatienceSeconds;
    if (now >= deadline) return Failure(kPermissionDenied, conflict);
    detail::Pause(pause);
    pause = std::min(pause * 2, kLongestLockPause);
  }
}

// A name with a zero byte in it (a record never written, read as a name) names no file;
// the system calls would see only the part before the zero.
bool BadName(std::string_view dosPath) { return dosPath.find('\0') != std::string_view::npos; }

// Checks the channel and the record number; returns the channel or sets `error`.
Channel* Usable(int channel, std::int32_t recordNumber, int& error) {
  if (channel < 1 || channel > kMaxChannel || Channels()[channel].fd < 0) {
    error = kBadFileNumber;
    return nullptr;
  }
  if (recordNumber < 1) {
    error = kBadRecordNumber;
    return nullptr;
  }
  return &Channels()[channel];
}

void Unmap(Channel& ch) {
  if (ch.map != nullptr) Sys().munmap(const_cast<std::uint8_t*>(ch.map), ch.capacity);
  ch.map = nullptr;
  ch.capacity = ch.mapped = 0;
}

// Follows the file's length as it is now. The mapping reaches well beyond the end, so that
// a growing file is mapped again only now and then; only bytes the file holds are read.
bool Remap(Channel& ch) {
  struct stat st {};
  if (Sys().fstat(ch.fd, &st) != 0) return false;
  const auto size = static_cast<std::size_t>(st.st_size);
  if (ch.map != nullptr && size <= ch.capacity) {
    ch.mapped = size;
    return true;
  }
  Unmap(ch);
  constexpr std::size_t kLeast = std::size_t{1} << 20;
  const std::size_t capacity = std::max(kLeast, 2 * size);
  void* map = Sys().mmap(nullptr, capacity, PROT_READ, MAP_SHARED, ch.fd, 0);
  if (map == MAP_FAILED) return false;
  ch.map = static_cast<const std::uint8_t*>(map);
  ch.capacity = capacity;
  ch.mapped = size;
  return true;
}

Failure PreadAt(int fd, std::span<std::uint8_t> image, off_t offset) {
  std::size_t done = 0;
  while (done < image.size()) {
    const ssize_t n = Sys().pread(fd, image.data() + done, image.size() - done,
                                  offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemFailure(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::memset(image.data() + done, 0, image.size() - done);  // beyond the end: zeros
  return {};
}

// A record under the channel's whole-file lock, from the mapping; a file that grew since
// it was mapped (by this channel's own writes) is mapped again.
Failure MappedReadAt(Channel& ch, std::span<std::uint8_t> image, off_t offset) {
  const auto start = static_cast<std::size_t>(offset);
  if (start + image.size() > ch.mapped && !Remap(ch)) return PreadAt(ch.fd, image, offset);
  const std::size_t present = start < ch.mapped ? std::min(image.size(), ch.mapped - start) : 0;
  if (present > 0) std::memcpy(image.data(), ch.map + start, present);
  std::memset(image.data() + present, 0, image.size() - present);  // beyond the end: zeros
  return {};
}

// A client that caches is read from the server, never from a mapping of its cache.
Failure ReadAt(Channel& ch, std::span<std::uint8_t> image, off_t offset) {
  const bool mapped = ch.lock != WholeFile::Unlocked && !ch.clientCaches;
  return mapped ? MappedReadAt(ch, image, offset) : PreadAt(ch.fd, image, offset);
}

Failure WriteAt(Channel& ch, std::span<const std::uint8_t> image, off_t offset) {
  const int fd = ch.fd;
  std::size_t done = 0;
  while (done < image.size()) {
    const ssize_t n = Sys().pwrite(fd, image.data() + done, image.size() - done,
                                   offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemFailure(errno);
    if (n == 0) return Failure(kDeviceIoError, 0, "the device took nothing");
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// A byte-range lock is no point of coherence for a network or FUSE client that caches: it
// may answer a read from pages it read before and send a write after the lock is gone. On
// such a file a lock is made one by hand: once a lock is granted the pages it covers are
// dropped, so the reads under it go to the server, and before a lock is released what was
// written under it is flushed there. A local disk, and NFS (which does both itself), are
// left alone.
void DropCachedPages(const Channel& ch, off_t offset, off_t length) {
  if (ch.clientCaches) Sys().fadvise(ch.fd, offset, length, POSIX_FADV_DONTNEED);
}

Failure Flush(Channel& ch) {
  if (Uninterrupted([&] { return Sys().fdatasync(ch.fd); }) != 0) return SystemFailure(errno);
  ch.unflushed = false;
  return {};
}

// Runs a record access under the momentary region lock the sharing rule asks for.
template <typename Access>
Failure UnderRegionLock(Channel& ch, short type, off_t offset, off_t length, Access access) {
  const bool writing = type == F_WRLCK;
  if (ch.lock == WholeFile::Shared && writing) {
    return Failure(kIllegalFunctionCall, 0, "a write under the channel's own shared lock");
  }
  if (ch.lock != WholeFile::Unlocked) {
    ch.unflushed = ch.unflushed || (writing && ch.clientCaches);
    return access();
  }
  if (const Failure failure = SetLock(ch.fd, type, offset, length)) return failure;
  if (!writing) DropCachedPages(ch, offset, length);
  Failure failure = access();
  if (!failure && writing && ch.clientCaches) failure = Flush(ch);
  SetLock(ch.fd, F_UNLCK, offset, length);
  return failure;
}

// Opens the file under its name as written; only when no such name exists is the directory
// searched without regard to case, and a file that is not there at all is made as written.
Failure OpenByDosName(const std::string& dosPath, int& fd) {
  const std::string asWritten = detail::LinuxPath(dosPath);
  fd = Uninterrupted([&] { return Sys().open(asWritten.c_str(), O_RDWR | O_CLOEXEC, 0); });
  if (fd >= 0) return {};
  const int err = errno;
  if (err != ENOENT && err != ENOTDIR) return SystemFailure(err);
  const auto resolved = detail::SearchPath(dosPath);
  if (!resolved) return Failure(kPathNotFound, err);
  fd = Uninterrupted([&] { return Sys().open(resolved->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666); });
  return fd < 0 ? SystemFailure(errno, errno == ENOENT) : Failure();
}

// One directory; one that is there already is fine.
Failure MakeOneDirectory(const std::string& path) {
  if (Uninterrupted([&] { return Sys().mkdir(path.c_str(), 0777); }) == 0) return {};
  const int err = errno;
  struct stat st {};
  if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
  return SystemFailure(err, true);
}

}  // namespace

bool OpenFile(int channel, std::string_view dosPath, int recordLength) {
  const std::string path(dosPath);
  return Guarded("open", path, [&]() -> Failure {
    if (channel < 1 || channel > kMaxChannel) return kBadFileNumber;
    if (Channels()[channel].fd >= 0) return kFileAlreadyOpen;
    if (recordLength < 1 || recordLength > 32767) return kIllegalFunctionCall;
    if (const Failure fault = detail::InjectedFault(detail::BaseName(path))) return fault;
    if (BadName(path)) return kBadFileName;
    int fd = -1;
    if (const Failure failure = OpenByDosName(path, fd)) return failure;
    const auto kind = detail::KindOf(fd);
    Channel opened;
    opened.fd = fd;
    opened.recordLength = recordLength;
    opened.path = path;
    opened.name = std::string(detail::BaseName(path));
    opened.clientCaches = !kind || !kind->locksKeepCoherent;
    Channels()[channel] = std::move(opened);
    return {};
  });
}

bool FileExists(std::string_view dosPath) {
  if (BadName(dosPath)) return false;
  const auto resolved = ResolvePath(dosPath);
  struct stat st {};
  return resolved && ::stat(resolved->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int FreeChannel() {
  for (int c = 1; c <= kMaxChannel; ++c) {
    if (Channels()[c].fd < 0) return c;
  }
  return 0;
}

bool IsOpen(int channel) {
  return channel >= 1 && channel <= kMaxChannel && Channels()[channel].fd >= 0;
}

int RecordLength(int channel) { return IsOpen(channel) ? Channels()[channel].recordLength : 0; }

namespace {

// The DOS path of the file open on a channel, for a failure on it; empty for none.
std::string ChannelPath(int channel) { return IsOpen(channel) ? Channels()[channel].path : std::string(); }

// One record read or write: the checks, the injected fault, then the access under the
// region lock the sharing rule asks for.
template <typename Bytes, typename Access>
bool RecordAccess(std::string_view operation, int channel, std::int32_t recordNumber, Bytes image,
                  short lockType, Access access) {
  return Guarded(operation, [channel] { return ChannelPath(channel); }, [&]() -> Failure {
    int error = 0;
    Channel* ch = Usable(channel, recordNumber, error);
    if (ch == nullptr) return error;
    if (image.size() > static_cast<std::size_t>(ch->recordLength)) return kIllegalFunctionCall;
    if (const Failure fault = detail::InjectedFault(ch->name)) return fault;
    const off_t offset = static_cast<off_t>(recordNumber - 1) * ch->recordLength;
    return UnderRegionLock(*ch, lockType, offset, ch->recordLength, [&] { return access(*ch, image, offset); });
  });
}

}  // namespace

bool ReadRecord(int channel, std::int32_t recordNumber, std::span<std::uint8_t> image) {
  return RecordAccess("read", channel, recordNumber, image, F_RDLCK, ReadAt);
}

bool WriteRecord(int channel, std::int32_t recordNumber, std::span<const std::uint8_t> image) {
  return RecordAccess("write", channel, recordNumber, image, F_WRLCK, WriteAt);
}

std::int64_t FileLength(int channel) {
  if (!IsOpen(channel)) return 0;
  struct stat st {};
  return Sys().fstat(Channels()[channel].fd, &st) == 0 ? st.st_size : 0;
}

namespace {

constexpr short kLockTypes[] = {F_UNLCK, F_RDLCK, F_WRLCK};  // by WholeFile

// Takes or releases this channel's whole-file lock.
bool SetWholeFileLock(int channel, WholeFile lock) {
  const bool locking = lock != WholeFile::Unlocked;
  return Guarded(locking ? "lock" : "unlock", [channel] { return ChannelPath(channel); }, [&]() -> Failure {
    int error = 0;
    Channel* ch = Usable(channel, 1, error);
    if (ch == nullptr) return error;
    if (const Failure fault = detail::InjectedFault(ch->name)) return fault;
    if (!locking && ch->unflushed) {
      if (const Failure failure = Flush(*ch)) return failure;
    }
    if (const Failure failure = SetLock(ch->fd, kLockTypes[static_cast<int>(lock)], 0, 0)) return failure;
    ch->lock = lock;
    if (locking) {
      DropCachedPages(*ch, 0, 0);
      // The mapping follows the file as it is now, also when another program shortened it.
      if (!ch->clientCaches && !Remap(*ch)) Unmap(*ch);
    }
    return {};
  });
}

}  // namespace

bool LockFile(int channel) { return SetWholeFileLock(channel, WholeFile::Exclusive); }
bool LockFileShared(int channel) { return SetWholeFileLock(channel, WholeFile::Shared); }
bool UnlockFile(int channel) { return SetWholeFileLock(channel, WholeFile::Unlocked); }

void CloseFile(int channel) {
  if (!IsOpen(channel)) return;
  if (Channels()[channel].unflushed) Flush(Channels()[channel]);  // its lock goes with it
  Unmap(Channels()[channel]);
  Sys().close(Channels()[channel].fd);
  Channels()[channel] = Channel{};
}

void CloseAllFiles() {
  for (int c = 1; c <= kMaxChannel; ++c) CloseFile(c);
}

bool DeleteFile(std::string_view dosPath) {
  const std::string path(dosPath);
  return Guarded("delete", path, [&]() -> Failure {
    if (BadName(path)) return kBadFileName;
    const std::string asWritten = detail::LinuxPath(path);
    if (Uninterrupted([&] { return Sys().unlink(asWritten.c_str()); }) == 0) return {};
    const int err = errno;
    if (err != ENOENT && err != ENOTDIR) return SystemFailure(err);
    const auto resolved = detail::SearchPath(path);
    if (!resolved) return Failure(kPathNotFound, err);
    if (Uninterrupted([&] { return Sys().unlink(resolved->c_str()); }) != 0) return SystemFailure(errno);
    return {};
  });
}

bool RenameFile(std::string_view dosPath, std::string_view newDosPath) {
  const std::string from(dosPath), to(newDosPath);
  return Guarded("rename", from + " as " + to, [&]() -> Failure {
    if (BadName(from) || BadName(to)) return kBadFileName;
    const auto source = ResolvePath(from);
    const auto target = ResolvePath(to);
    if (!source || !target) return kPathNotFound;
    const auto rename = [&] { return Sys().rename(source->c_str(), target->c_str(), RENAME_NOREPLACE); };
    if (Uninterrupted(rename) == 0) return {};
    return errno == EEXIST ? Failure(kFileAlreadyExists, EEXIST) : SystemFailure(errno);
  });
}

bool MakeDirectory(std::string_view dosPath) {
  const std::string path(dosPath);
  return Guarded("make directory", path, [&]() -> Failure {
    if (BadName(path)) return kBadFileName;
    std::string linuxPath = path;
    for (char& c : linuxPath) {
      if (c == '\\') c = '/';
    }
    // Each existing component keeps its stored name; the missing ones are made as written.
    std::string made;
    std::size_t start = 0;
    if (!linuxPath.empty() && linuxPath[0] == '/') {
      made = "/";
      start = 1;
    }
    while (start <= linuxPath.size()) {
      std::size_t end = linuxPath.find('/', start);
      if (end == std::string::npos) end = linuxPath.size();
      if (end > start) {
        const std::string next = made + (made.empty() || made.back() == '/' ? "" : "/") +
                                 linuxPath.substr(start, end - start);
        const auto resolved = ResolvePath(next);
        if (!resolved) return kPathNotFound;
        if (const Failure failure = MakeOneDirectory(*resolved)) return failure;
        made = *resolved;
      }
      start = end + 1;
    }
    return {};
  });
}

}  // namespace platform
