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
//
// On a network file system every lock is a round trip to the server, two for each record
// read. A channel there that reads without a lock of its own therefore takes a shared lock
// of the whole file (the read hold) and reads under it, from blocks held as under any
// whole-file lock, without a momentary lock for each record. Another workstation's write
// waits for the hold to end as for any lock, and knocks meanwhile (a shared lock of one byte
// far beyond any file's end): every kHoldSeconds the hold looks for a knock and ends when it
// finds one, a watcher thread ends it when the program reads no more, and otherwise it is
// kept, with the blocks read under it. After it the channel reads with momentary locks for
// a moment, so that the workstation waiting gets its turn. A channel that writes, locks or
// meets another's lock takes no hold.
//
// On a local disk, where locks cost a call each but no round trip, a channel also keeps
// the whole-file lock its program gives back as its hold, shared or exclusive, and its
// program's next lock of the file comes from it: an index lookup or update, one lock
// each, then makes no lock call and no look at the file's length (see KeepLockAsHold).
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstring>

#include "platform/machine/failure.h"
#include "platform/files/held_blocks.h"
#include "platform/files/faults.h"
#include "platform/files/files.h"
#include "platform/files/internal.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"
#include "platform/files/system_calls.h"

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
  std::string name;  // file name without directory, for fault injection
  std::string path;  // the DOS path as the program gave it
  const std::uint8_t* map = nullptr;  // `capacity` bytes, of which the file holds `mapped`
  std::size_t capacity = 0;
  std::size_t mapped = 0;
  // The file system's client may cache (see below); something was written under the
  // whole-file lock and is not yet known to have reached the server.
  bool clientCaches = false;
  bool unflushed = false;
  // On such a client, what was read from the server since the whole-file lock (or the
  // read hold) was taken.
  detail::HeldBlocks held;
  bool holding = false;          // the read hold: a lock of the whole file the program has not asked for
  // The whole-file lock the file system gives the channel: the program's own, or the one
  // kept as its hold once the program gave its own back (see KeepLockAsHold).
  WholeFile fileLock = WholeFile::Unlocked;
  bool onLocalDisk = false;      // neither networked nor cached by a client
  double yieldUntil = 0;         // after its lock gave way to a knock, see YieldToKnock
  double holdChecked = 0;        // when the hold was taken or last found unwanted (real seconds)
  double lastHeldRead = 0;       // the last read under the hold
  double noHoldBefore = 0;       // no new hold before this time
  // The file's length while no other workstation can change it (under the whole-file lock
  // or the read hold on such a client), once asked for; -1 when not known.
  std::int64_t knownLength = -1;
};

// Guards the channels against the watcher thread that ends read holds.
std::mutex& ChannelsMutex() {
  static auto& mutex = *new std::mutex;
  return mutex;
}

// Never destroyed: the watcher thread may still look at them while the program ends.
std::array<Channel, kMaxChannel + 1>& Channels() {
  static auto& channels = *new std::array<Channel, kMaxChannel + 1>;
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
// A read hold looks for a knock this often; after it gave way, and after another's lock
// refused one, the channel takes none for a pause of a few of a waiting workstation's
// attempts (each a round trip on a network), after a write of its own for
// kNoHoldAfterWriteSeconds (a channel that writes between its reads would only give the hold
// up and take it again; one that writes now and then, as the report does a record it resets,
// soon reads under a hold again).
constexpr double kHoldSeconds = 0.1;
constexpr double kHoldPauseSeconds = 0.01;
constexpr double kLocalHoldPauseSeconds = 0.003;
constexpr double kNoHoldAfterWriteSeconds = 0.05;
constexpr double kWatcherGraceSeconds = 0.01;
// After a kept lock gave way to a knock the channel's next lock lets the knocking program
// have its turn first, for at most a few of its attempts.
constexpr double kYieldSeconds = 4 * kLongestLockPause;

// Real time, also on the virtual clock: a hold keeps other workstations waiting for real.
double RealSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ReleaseReadHoldsOfThisProgram();

// Takes (type F_RDLCK / F_WRLCK) or releases (F_UNLCK) a lock on [start, start+length);
// length 0 means to the end of the file and beyond.
struct flock RegionLock(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

// A whole-file lock covers every byte a file can hold but one far beyond them, the knock:
// a program whose lock meets another's holds a shared lock of the knock while it keeps
// trying, so that a read hold, which looks for it every kHoldSeconds, gives way to it and
// is otherwise kept as long as its program reads.
constexpr off_t kKnockOffset = off_t{1} << 62;
constexpr off_t kWholeFile = kKnockOffset;

// One attempt at a lock of the whole file, or its release: true when it was had.
bool WholeFileLockOnce(int fd, short type) {
  struct flock lock = RegionLock(type, 0, kWholeFile);
  return Sys().lock(fd, F_OFD_SETLK, &lock) == 0;
}

// Knocks (F_RDLCK) or stops knocking (F_UNLCK); a knock that cannot be had is no matter.
void Knock(int fd, short type) {
  struct flock lock = RegionLock(type, kKnockOffset, 1);
  Sys().lock(fd, F_OFD_SETLK, &lock);
}

// Whether another open file knocks: one waits for a lock this channel's hold is in the way of.
bool Knocked(int fd) {
  struct flock lock = RegionLock(F_WRLCK, kKnockOffset, 1);
  return Sys().lock(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

Failure TryLock(int fd, struct flock& lock, bool& knocking);

Failure SetLock(int fd, short type, off_t start, off_t length) {
  struct flock lock = RegionLock(type, start, length);
  bool knocking = false;
  const Failure failure = TryLock(fd, lock, knocking);
  if (knocking) Knock(fd, F_UNLCK);
  return failure;
}

// SetLock's attempts; `knocking` once it knocks.
Failure TryLock(int fd, struct flock& lock, bool& knocking) {
  double deadline = -1;  // the clock is read only once a first attempt met another lock
  double pause = kFirstLockPause;
  bool ownHoldsReleased = false;
  double realWait = 0;
  for (;;) {
    if (Sys().lock(fd, F_OFD_SETLK, &lock) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return SystemFailure(errno);
    const int conflict = errno;
    if (!ownHoldsReleased) {  // the lock in the way may be this program's own read hold
      ownHoldsReleased = true;
      ReleaseReadHoldsOfThisProgram();
      continue;
    }
    if (!knocking) {  // another program's read hold gives way to it
      knocking = true;
      Knock(fd, F_RDLCK);
    }
    const double now = detail::SteadySeconds();
    if (deadline < 0) {
      deadline = now + kLockPatienceSeconds;
      // On the virtual clock the patience passes without real time, but another program's
      // hold ends in real time: as long as one may last (twice, for a busy machine) the
      // attempts also wait for real, so that programs under test meet each other's holds
      // as on the real clock.
      if (detail::CurrentSettings().clock == ClockKind::Virtual) realWait = 2 * (kHoldSeconds + kWatcherGraceSeconds);
    }
    if (now >= deadline) return Failure(kPermissionDenied, conflict, "locked by another program or workstation");
    detail::Pause(pause);
    if (realWait > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(pause, realWait)));
      realWait -= pause;
    }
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
  return 0;
}

// A client that caches is read from the server, never from a mapping of its cache; under
// the whole-file lock or a read hold in blocks, each read from the server once while the
// lock lasts. On a local disk a channel reads under either from a mapping of the file.
Failure ReadAt(Channel& ch, std::span<std::uint8_t> image, off_t offset) {
  if (ch.lock == WholeFile::Unlocked && !ch.holding) return PreadAt(ch.fd, image, offset);
  if (!ch.clientCaches) return MappedReadAt(ch, image, offset);
  return ch.held.Read(image, offset, [&ch](std::span<std::uint8_t> bytes, off_t at) {
    if (ch.knownLength < 0) return PreadAt(ch.fd, bytes, at);
    // Only what the file holds is asked for: no request that finds just the end.
    const auto present = static_cast<std::size_t>(std::clamp<std::int64_t>(ch.knownLength - at, 0, static_cast<std::int64_t>(bytes.size())));
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(present), bytes.end(), std::uint8_t{0});
    return present == 0 ? Failure() : PreadAt(ch.fd, bytes.first(present), at);
  });
}

Failure WriteAt(Channel& ch, std::span<const std::uint8_t> image, off_t offset) {
  const int fd = ch.fd;
  std::size_t done = 0;
  while (done < image.size()) {
    const ssize_t n = Sys().pwrite(fd, image.data() + done, image.size() - done,
                                   offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ch.held.Forget();  // part of it may have reached the file
      return SystemFailure(errno);
    }
    if (n == 0) {
      ch.held.Forget();
      return Failure(kDeviceIoError, 0, "the device took nothing");
    }
    done += static_cast<std::size_t>(n);
  }
  ch.held.Wrote(image, offset);
  if (ch.knownLength >= 0) ch.knownLength = std::max<std::int64_t>(ch.knownLength, offset + static_cast<off_t>(image.size()));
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

// ---------------------------------------------------------------- read holds

// The thread that ends read holds once they have lasted kHoldSeconds; it runs while there
// are holds and ends with the last.
struct HoldWatcher {
  std::thread thread;
  std::condition_variable wake;
  bool running = false;
  bool stopping = false;
};

HoldWatcher& Watcher() {
  static auto& watcher = *new HoldWatcher;
  return watcher;
}

double HoldPause(const Channel& ch) { return ch.clientCaches ? kHoldPauseSeconds : kLocalHoldPauseSeconds; }

// Ends the channel's read hold; no new one before `pauseUntil`.
void EndReadHold(Channel& ch, double pauseUntil) {
  if (!ch.holding) return;
  WholeFileLockOnce(ch.fd, F_UNLCK);
  ch.holding = false;
  ch.fileLock = WholeFile::Unlocked;
  ch.held.Forget();
  ch.knownLength = -1;
  ch.noHoldBefore = std::max(ch.noHoldBefore, pauseUntil);
}

void WatchHolds() {
  std::unique_lock<std::mutex> guard(ChannelsMutex());
  HoldWatcher& watcher = Watcher();
  while (!watcher.stopping) {
    const double now = RealSeconds();
    double next = -1;
    for (Channel& ch : Channels()) {
      // A lock the program has may be kept as a hold when it is given back: the watcher
      // waits for that rather than end and be started again.
      if (!ch.holding && ch.onLocalDisk && ch.lock != WholeFile::Unlocked) {
        next = next < 0 ? now + kHoldSeconds : std::min(next, now + kHoldSeconds);
      }
      if (!ch.holding) continue;
      // The program looks for a knock on a hold it reads under itself; one it left alone ends here.
      const double end = ch.lastHeldRead + kHoldSeconds + kWatcherGraceSeconds;
      if (now >= end) {
        EndReadHold(ch, now + HoldPause(ch));
      } else {
        next = next < 0 ? end : std::min(next, end);
      }
    }
    if (next < 0) break;
    watcher.wake.wait_for(guard, std::chrono::duration<double>(next - now));
  }
  watcher.running = false;
}

// Starts the watcher unless it runs; the channels' mutex is held.
void WatchHoldsFromNow() {
  HoldWatcher& watcher = Watcher();
  if (watcher.running) return;
  if (watcher.thread.joinable()) watcher.thread.join();  // it ended its loop, under the mutex
  watcher.thread = std::thread(WatchHolds);
  watcher.running = true;
}

// Ends every hold and the watcher; the channels' mutex is not held.
void StopHolds() {
  std::unique_lock<std::mutex> guard(ChannelsMutex());
  for (Channel& ch : Channels()) EndReadHold(ch, 0);
  HoldWatcher& watcher = Watcher();
  if (!watcher.thread.joinable()) return;
  watcher.stopping = true;
  watcher.wake.notify_all();
  guard.unlock();
  watcher.thread.join();
  guard.lock();
  watcher.stopping = false;
  watcher.running = false;
}

// Whether the channel's lock may go on as a hold: every kHoldSeconds it looks for a knock.
bool Unknocked(Channel& ch, double now) {
  if (now < ch.holdChecked + kHoldSeconds) return true;
  if (Knocked(ch.fd)) return false;
  ch.holdChecked = now;
  return true;
}

void ReleaseReadHoldsOfThisProgram() {
  const double now = RealSeconds();
  for (Channel& ch : Channels()) EndReadHold(ch, now + HoldPause(ch));
}

// Takes a read hold for a channel that reads without a lock of its own, where holds pay:
// one attempt, never a wait. A hold is kept, with what was read under it, while no other
// program knocks; it looks for a knock every kHoldSeconds. True when the channel holds one now.
bool ReadHold(Channel& ch) {
  const double now = RealSeconds();
  if (ch.holding && !Unknocked(ch, now)) EndReadHold(ch, now + HoldPause(ch));
  if (ch.holding) {
    ch.lastHeldRead = now;
    return true;
  }
  if (ch.lock != WholeFile::Unlocked || now < ch.noHoldBefore) return false;
  if (!WholeFileLockOnce(ch.fd, F_RDLCK)) {  // another's lock: read as without holds
    ch.noHoldBefore = now + HoldPause(ch);
    return false;
  }
  ch.holding = true;
  ch.fileLock = WholeFile::Shared;
  ch.holdChecked = ch.lastHeldRead = now;
  ch.held.Forget();
  DropCachedPages(ch, 0, 0);
  if (!ch.clientCaches && !Remap(ch)) Unmap(ch);  // on a local disk, read from the mapping
  WatchHoldsFromNow();
  return true;
}

// On a local disk the whole-file lock a program gives back is kept as the channel's hold,
// as a read hold is kept: the program's next lock of the file (a lookup or an update of an
// index takes one each) is then had without a call to the system, and without a new look
// at the file's length, since no other program can have changed the file meanwhile. It
// gives way as a read hold does: to a knock, looked for every kHoldSeconds while the
// program keeps working on the file, and kHoldSeconds after the program left the file
// alone. That is what a waiting program pays: up to a hold's time, where it waited for the
// end of one operation before; a hold of an exclusive lock keeps readers waiting as well.
// Over a network the lock is given back at once, as before: there it is the point where a
// client that caches hands on what was written under it.
bool KeepLockAsHold(Channel& ch) {
  if (!ch.onLocalDisk || ch.fileLock == WholeFile::Unlocked) return false;
  const double now = RealSeconds();
  if (now < ch.noHoldBefore) return false;
  if (!Unknocked(ch, now)) {
    ch.noHoldBefore = now + HoldPause(ch);
    ch.yieldUntil = now + kYieldSeconds;
    return false;
  }
  ch.holding = true;
  ch.lastHeldRead = now;
  WatchHoldsFromNow();
  return true;
}

// The lock a program asks for, from the channel's hold on a local disk: true when the
// hold has become it. An exclusive hold serves either lock; a shared one becomes exclusive
// only where it can at once, otherwise it ends and the lock is taken as any other.
bool LockFromHold(Channel& ch, WholeFile lock) {
  if (!ch.holding || !ch.onLocalDisk) return false;
  const double now = RealSeconds();
  if (!Unknocked(ch, now)) {
    EndReadHold(ch, now + HoldPause(ch));
    ch.yieldUntil = now + kYieldSeconds;
    return false;
  }
  if (lock == WholeFile::Exclusive && ch.fileLock != WholeFile::Exclusive) {
    if (!WholeFileLockOnce(ch.fd, F_WRLCK)) return false;
    ch.fileLock = WholeFile::Exclusive;
  }
  ch.holding = false;
  return true;
}

// A program that works on the file without a pause would take its lock again at once
// after its hold gave way, and the program that knocked, which tries again only now and
// then, might never find the file free. So the next lock waits while the knock lasts: the
// knocking program stops knocking once it has its lock (this one then waits for it as for
// any other), or gives up. Real time, also on the virtual clock: the other program waits
// for real.
void YieldToKnock(Channel& ch) {
  if (ch.yieldUntil == 0) return;
  const double until = ch.yieldUntil;
  ch.yieldUntil = 0;
  while (RealSeconds() < until && Knocked(ch.fd)) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kFirstLockPause));
  }
}

// ---------------------------------------------------------------- record access

// Runs a record access under the momentary region lock the sharing rule asks for, or under
// the channel's read hold.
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
  if (writing) EndReadHold(ch, RealSeconds() + kNoHoldAfterWriteSeconds);
  if (!writing && ReadHold(ch)) return access();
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

// Moves a file to a new name that must not exist yet. A file system whose client cannot
// rename without replacing (FUSE clients such as GlusterFS's refuse the flag) gets the new
// name as a second link first, which fails when the name exists, and loses the old one after.
Failure RenameWithoutReplacing(const std::string& source, const std::string& target) {
  const auto rename = [&] { return Sys().rename(source.c_str(), target.c_str(), RENAME_NOREPLACE); };
  int err = Uninterrupted(rename) == 0 ? 0 : errno;
  if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
    if (Uninterrupted([&] { return Sys().link(source.c_str(), target.c_str()); }) != 0) {
      err = errno;
    } else {
      err = Uninterrupted([&] { return Sys().unlink(source.c_str()); }) == 0 ? 0 : errno;
    }
  }
  if (err == 0) return {};
  return err == EEXIST ? Failure(kFileAlreadyExists, EEXIST) : SystemFailure(err);
}

// Whether a failed look at a file's name answers that there is no such file: it or a
// directory on the way is missing, or the name cannot name one. Any other failure (a server
// that is away, an I/O error) leaves the question open.
bool MeansNoSuchFile(int err) {
  return err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP || err == EACCES ||
         err == EPERM;
}

// Looks at the file a path names: whether it is there and a regular file, or the failure of
// a look that could not tell.
Failure LookAtFile(const std::string& path, bool& regular) {
  struct stat st {};
  if (Uninterrupted([&] { return Sys().stat(path.c_str(), &st); }) == 0) {
    regular = S_ISREG(st.st_mode);
    return {};
  }
  regular = false;
  return MeansNoSuchFile(errno) ? Failure() : SystemFailure(errno);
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
    const std::lock_guard<std::mutex> guard(ChannelsMutex());
    Channel opened;
    opened.fd = fd;
    opened.recordLength = recordLength;
    opened.path = path;
    opened.name = std::string(detail::BaseName(path));
    opened.clientCaches = !kind || !kind->locksKeepCoherent;
    opened.onLocalDisk = kind && !kind->networked && kind->locksKeepCoherent;
    Channels()[channel] = std::move(opened);
    return {};
  });
}

bool FileExists(std::string_view dosPath) {
  if (BadName(dosPath)) return false;
  const std::string path(dosPath);
  bool regular = false;
  // Not Guarded: a look that answers is no operation that succeeded after a failure.
  for (;;) {
    // The name as written settles most; only a name not there is searched without regard to case.
    Failure failure = LookAtFile(detail::LinuxPath(path), regular);
    if (!failure && !regular) {
      const auto resolved = ResolvePath(path);
      if (resolved) failure = LookAtFile(*resolved, regular);
    }
    if (!failure) return regular;
    if (!detail::RaiseFailure("look for", path, failure)) return false;
  }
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

}  // namespace

bool RaiseErrorOn(int channel, int dosError, const char* operation, const char* reason) {
  return detail::RaiseFailure(operation, ChannelPath(channel), Failure(dosError, 0, reason));
}

namespace {

// One record read or write: the checks, the injected fault, then the access under the
// region lock the sharing rule asks for.
template <typename Bytes, typename Access>
bool RecordAccess(std::string_view operation, int channel, std::int32_t recordNumber, Bytes image,
                  short lockType, Access access) {
  return Guarded(operation, [channel] { return ChannelPath(channel); }, [&]() -> Failure {
    const std::lock_guard<std::mutex> guard(ChannelsMutex());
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
  const std::lock_guard<std::mutex> guard(ChannelsMutex());
  if (!IsOpen(channel)) return 0;
  Channel& ch = Channels()[channel];
  if (ch.knownLength >= 0) return ch.knownLength;
  struct stat st {};
  if (Sys().fstat(ch.fd, &st) != 0) return 0;
  if (ch.fileLock != WholeFile::Unlocked) ch.knownLength = st.st_size;
  return st.st_size;
}

namespace {

constexpr short kLockTypes[] = {F_UNLCK, F_RDLCK, F_WRLCK};  // by WholeFile

// Takes or releases this channel's whole-file lock.
bool SetWholeFileLock(int channel, WholeFile lock) {
  const bool locking = lock != WholeFile::Unlocked;
  return Guarded(locking ? "lock" : "unlock", [channel] { return ChannelPath(channel); }, [&]() -> Failure {
    const std::lock_guard<std::mutex> guard(ChannelsMutex());
    int error = 0;
    Channel* ch = Usable(channel, 1, error);
    if (ch == nullptr) return error;
    if (const Failure fault = detail::InjectedFault(ch->name)) return fault;
    if (locking && ch->lock == WholeFile::Unlocked && LockFromHold(*ch, lock)) {
      ch->lock = lock;
      return {};
    }
    // A channel that locks for itself needs no hold, and would only split its own lock.
    EndReadHold(*ch, RealSeconds() + kNoHoldAfterWriteSeconds);
    if (!locking && ch->unflushed) {
      if (const Failure failure = Flush(*ch)) return failure;
    }
    if (!locking && ch->lock != WholeFile::Unlocked && KeepLockAsHold(*ch)) {
      ch->lock = WholeFile::Unlocked;
      return {};
    }
    const bool fresh = locking && ch->fileLock == WholeFile::Unlocked;
    if (fresh) YieldToKnock(*ch);
    if (const Failure failure = SetLock(ch->fd, kLockTypes[static_cast<int>(lock)], 0, kWholeFile)) return failure;
    ch->fileLock = lock;
    if (fresh) ch->holdChecked = RealSeconds();  // no knock is looked for before a hold's time
    // Blocks read under the lock now given up may be stale once others can write; a lock
    // taken afresh reads them again. A lock changed from one kind to the other without
    // being released keeps them: no one else wrote in between.
    if (!locking || ch->lock == WholeFile::Unlocked) {
      ch->held.Forget();
      ch->knownLength = -1;
    }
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
  const std::lock_guard<std::mutex> guard(ChannelsMutex());
  if (!IsOpen(channel)) return;  // its read hold, like every lock, goes with it
  if (Channels()[channel].unflushed) Flush(Channels()[channel]);  // its lock goes with it
  Unmap(Channels()[channel]);
  Sys().close(Channels()[channel].fd);
  Channels()[channel] = Channel{};
}

void CloseAllFiles() {
  StopHolds();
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
    return RenameWithoutReplacing(*source, *target);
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
