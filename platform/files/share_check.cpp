// Whether a directory is fit for the suite's files to be shared in by several workstations,
// as far as one workstation can tell: byte-range locks must work and conflict between open
// files, and the mount must not keep locks, reads or writes on this workstation.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/files/internal.h"
#include "platform/files/system_calls.h"

namespace platform {
namespace {

struct UnsafeOption {
  const char* type;    // mount type, or the start of one ("nfs" for nfs and nfs4)
  const char* option;  // one comma-separated option, exactly
  const char* why;
};

constexpr UnsafeOption kUnsafeOptions[] = {
    {"nfs", "nolock", "byte-range locks stay on this workstation"},
    {"nfs", "local_lock=posix", "byte-range locks stay on this workstation"},
    {"nfs", "local_lock=all", "byte-range locks stay on this workstation"},
    {"cifs", "cache=loose", "reads may come from this workstation's cache and writes reach the server late"},
    {"cifs", "nobrl", "byte-range locks are not sent to the server"},
    {"smb3", "cache=loose", "reads may come from this workstation's cache and writes reach the server late"},
    {"smb3", "nobrl", "byte-range locks are not sent to the server"},
    {"9p", "cache=loose", "reads may come from this workstation's cache"},
    {"9p", "cache=fscache", "reads may come from this workstation's cache"},
    {"lustre", "localflock", "byte-range locks stay on this workstation"},
};

// GlusterFS client translators that cache on the workstation, by their type in the
// volume's graph, with the volume option that switches each off.
struct CachingTranslator {
  const char* type;
  const char* option;
};

constexpr CachingTranslator kCachingTranslators[] = {
    {"performance/write-behind", "performance.write-behind"},
    {"performance/quick-read", "performance.quick-read"},
    {"performance/io-cache", "performance.io-cache"},
    {"performance/read-ahead", "performance.read-ahead"},
    {"performance/md-cache", "performance.stat-prefetch"},
    {"performance/open-behind", "performance.open-behind"},
    {"performance/readdir-ahead", "performance.readdir-ahead"},
    {"performance/nl-cache", "performance.nl-cache"},
};

// The GlusterFS client's own settings that keep the kernel from caching.
constexpr const char* kGlusterMountOptions[] = {"--direct-io-mode=enable", "--attribute-timeout=0",
                                                "--entry-timeout=0", "--negative-timeout=0"};

bool HasOption(const std::string& options, const std::string& option) {
  std::istringstream in(options);
  for (std::string item; std::getline(in, item, ',');) {
    if (item == option) return true;
  }
  return false;
}

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// What the GlusterFS client of the mount does on this workstation, from the volume graph
// and command line it shows under .meta.
void CheckGlusterClient(const detail::Mount& mount, std::vector<std::string>& unsafe) {
  namespace fs = std::filesystem;
  const fs::path meta = fs::path(mount.point) / ".meta";
  std::error_code ec;
  fs::directory_iterator graph(meta / "graphs" / "active", ec);
  if (ec) unsafe.push_back("the GlusterFS client shows no volume graph under .meta: its caches cannot be checked");
  for (const auto& xlator : ec ? fs::directory_iterator() : graph) {
    const std::string type = FirstLine(xlator.path() / "type");
    for (const auto& t : kCachingTranslators) {
      if (type == t.type) {
        unsafe.push_back(std::string("the volume's ") + t.type + " caches on this workstation: set " + t.option + " off");
      }
    }
  }
  std::ifstream in(meta / "cmdline");
  const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* option : kGlusterMountOptions) {
    if (cmdline.find(option) == std::string::npos) {
      unsafe.push_back(std::string("the mount was made without ") + option);
    }
  }
}

}  // namespace

std::vector<std::string> detail::UnsafeShareSettings(const Mount& mount) {
  std::vector<std::string> unsafe;
  for (const auto& u : kUnsafeOptions) {
    if (mount.type.rfind(u.type, 0) == 0 && HasOption(mount.options, u.option)) {
      unsafe.push_back(std::string(u.option) + ": " + u.why);
    }
  }
  if (mount.type == "fuse.glusterfs") {
    CheckGlusterClient(mount, unsafe);
  } else if (mount.type == "fuse.ceph-fuse") {
    // Its locks go to the metadata server; its page cache is looked at in the directory.
  } else if (mount.type.rfind("fuse", 0) == 0) {
    unsafe.push_back("a FUSE file system other than GlusterFS and ceph-fuse: whether its locks reach the other workstations cannot be told");
  }
  return unsafe;
}

namespace {

bool Lock(int fd, short type, off_t start) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = 8;
  return detail::Sys().lock(fd, F_OFD_SETLK, &lock) == 0;
}

// Two open files of a scratch file in the directory: a range one of them locks is refused
// to the other, a range beside it is not, and the range is free again once unlocked.
std::string LockProblem(const std::string& directory) {
  const std::string probe = directory + "/.payroll-sharecheck-" + std::to_string(::getpid());
  const auto& sys = detail::Sys();
  const int a = sys.open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (a < 0) return std::string("no scratch file can be made in the directory: ") + std::strerror(errno);
  const int b = sys.open(probe.c_str(), O_RDWR | O_CLOEXEC, 0);
  std::string problem;
  if (b < 0) {
    problem = std::string("the scratch file cannot be opened twice: ") + std::strerror(errno);
  } else if (!Lock(a, F_WRLCK, 0)) {
    problem = std::string("a byte-range lock cannot be taken: ") + std::strerror(errno);
  } else if (Lock(b, F_WRLCK, 0) || Lock(b, F_RDLCK, 4)) {
    problem = "a range locked by one open file is not refused to another";
  } else if (!Lock(b, F_WRLCK, 8)) {
    problem = "a lock on one range refuses the range beside it";
  } else if (!Lock(a, F_UNLCK, 0) || !Lock(b, F_WRLCK, 0)) {
    problem = "a range stays refused after it was unlocked";
  }
  if (b >= 0) sys.close(b);
  sys.close(a);
  sys.unlink(probe.c_str());
  return problem;
}

}  // namespace

std::optional<bool> detail::ReadsBypassPageCache(const std::string& directory) {
  const std::string probe = directory + "/.payroll-sharecheck-cache-" + std::to_string(::getpid());
  const auto& sys = detail::Sys();
  const int fd = sys.open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  std::optional<bool> bypass;
  if (sys.pwrite(fd, "payroll", 7, 0) == 7) {
    // A file opened for direct I/O cannot be mapped shared: no page of it is kept.
    void* map = sys.mmap(nullptr, 7, PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      sys.munmap(map, 7);
      bypass = false;
    } else if (errno == ENODEV) {
      bypass = true;
    }
  }
  sys.close(fd);
  sys.unlink(probe.c_str());
  return bypass;
}

ShareCheck CheckShare(std::string_view directory) {
  ShareCheck check;
  auto& say = check.findings;
  const auto path = ResolvePath(directory);
  const int fd = path ? detail::Sys().open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0) : -1;
  if (fd < 0) {
    say.push_back("no such directory: " + std::string(directory));
    return check;
  }
  const auto kind = detail::KindOf(fd);
  detail::Sys().close(fd);
  const auto mount = detail::MountOf(*path);
  say.push_back("directory: " + *path);
  if (mount) {
    say.push_back("file system: " + mount->type + " from " + mount->source + " mounted at " + mount->point +
                  (kind && !kind->networked ? " (a local disk)" : " (networked)"));
  } else {
    say.push_back("file system: not found in /proc/self/mountinfo");
  }
  const std::string lockProblem = LockProblem(*path);
  say.push_back(lockProblem.empty() ? "byte-range locks: work, and conflict between two open files"
                                    : "byte-range locks: " + lockProblem);
  auto unsafe = mount ? detail::UnsafeShareSettings(*mount) : std::vector<std::string>{};
  if (mount && mount->type == "fuse.ceph-fuse" && detail::ReadsBypassPageCache(*path) != true) {
    unsafe.push_back(
        "ceph-fuse keeps pages of the files on this workstation, where a program that keeps a file open reads "
        "old bytes: mount with --fuse_disable_pagecache=true");
  }
  for (const auto& u : unsafe) say.push_back("unsafe: " + u);
  check.fit = mount && lockProblem.empty() && unsafe.empty();
  return check;
}

}  // namespace platform
