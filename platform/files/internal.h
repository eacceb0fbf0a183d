// Inside the files: DOS paths as Linux paths, and the file system and mount a file lives
// on. Nothing outside platform/files/ includes this.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// A DOS path with slashes for its backslashes, each name as written.
std::string LinuxPath(std::string_view dosPath);
// ResolvePath without its first look at the name as written: each component matched exactly,
// else without regard to case.
std::optional<std::string> SearchPath(std::string_view dosPath);
// The file name part of a DOS path (after the last backslash or slash).
std::string_view BaseName(std::string_view dosPath);

// The file system an open file or directory lives on: `networked` for network and FUSE
// file systems (and unknown ones); `locksKeepCoherent` where a byte-range lock is enough for
// every workstation to see what another wrote under it (a local disk, the NFS client),
// otherwise the client may answer reads from its cache and hold back writes.
struct FileSystemKind {
  std::string name;
  bool networked;
  bool locksKeepCoherent;
};
std::optional<FileSystemKind> KindOf(int fd);
// For tests: every file opened from now on is taken to be on this kind of file system
// (nullopt: the one it is really on).
void SetFileSystemKindForTests(std::optional<FileSystemKind> kind);
// The mount a path lies on, from /proc/self/mountinfo: mount point, file system type,
// source, and the mount's and the file system's options joined by commas.
struct Mount {
  std::string point, type, source, options;
};
std::optional<Mount> MountOf(const std::string& path);
// The settings of the mount known to keep locks, reads or writes on this workstation.
std::vector<std::string> UnsafeShareSettings(const Mount& mount);

// Whether the files of a directory are read past the kernel's page cache (the FUSE client
// opens them for direct I/O), tried on a scratch file there; nullopt when it cannot be told.
std::optional<bool> ReadsBypassPageCache(const std::string& directory);

}  // namespace platform::detail
