// The kind of file system a file lives on, and the mount it belongs to: a file on a
// network or FUSE file system goes through a client that may cache what it reads and
// hold back what it writes, which a byte-range lock does not settle by itself.
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files/internal.h"

namespace platform::detail {
namespace {

struct KnownFileSystem {
  unsigned long magic;  // statfs f_type
  const char* name;
  bool networked;
  bool locksKeepCoherent;  // the client flushes before an unlock and drops its cache after a lock
};

constexpr KnownFileSystem kFileSystems[] = {
    {0x6969, "nfs", true, true},           {0x517B, "smb", true, false},
    {0xFF534D42, "cifs", true, false},     {0xFE534D42, "smb2", true, false},
    {0x65735546, "fuse", true, false},     {0x01021997, "9p", true, false},
    {0x00C36400, "ceph", true, false},     {0x5346414F, "afs", true, false},
    {0x6B414653, "afs", true, false},      {0x73757245, "coda", true, false},
    {0x564C, "ncp", true, false},          {0x20030528, "orangefs", true, false},
    {0x0BD00BD0, "lustre", true, false},   {0x01161970, "gfs2", true, false},
    {0x7461636F, "ocfs2", true, false},    {0xEF53, "ext4", false, true},
    {0x01021994, "tmpfs", false, true},    {0x58465342, "xfs", false, true},
    {0x9123683E, "btrfs", false, true},    {0x794C7630, "overlay", false, true},
    {0x2FC12FC1, "zfs", false, true},      {0xF2F52010, "f2fs", false, true},
    {0x4D44, "vfat", false, true},         {0x5346544E, "ntfs", false, true},
};

const KnownFileSystem* Known(unsigned long magic) {
  for (const auto& fs : kFileSystems) {
    if (fs.magic == magic) return &fs;
  }
  return nullptr;
}

// Splits a mountinfo line at blanks; "\040" and the like stand for the bytes they encode.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    std::string plain;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] == '\\' && i + 3 < word.size()) {
        plain += static_cast<char>(std::stoi(word.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        plain += word[i];
      }
    }
    fields.push_back(plain);
  }
  return fields;
}

std::optional<FileSystemKind>& KindForTests() {
  static std::optional<FileSystemKind> kind;
  return kind;
}

}  // namespace

void SetFileSystemKindForTests(std::optional<FileSystemKind> kind) { KindForTests() = std::move(kind); }

std::optional<FileSystemKind> KindOf(int fd) {
  if (KindForTests()) return KindForTests();
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0) return std::nullopt;
  const KnownFileSystem* known = Known(static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL);
  // A kind not in the table is taken for one whose client may cache, which costs only time.
  if (known == nullptr) return FileSystemKind{"unknown", true, false};
  return FileSystemKind{known->name, known->networked, known->locksKeepCoherent};
}

// Whether `path` lies at or under the mount point `point`.
bool Under(const std::string& path, const std::string& point) {
  if (point == "/") return true;
  return path.rfind(point, 0) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

std::optional<Mount> MountOf(const std::string& path) {
  struct stat st {};
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  const std::string canonical(real);
  std::free(real);
  if (::stat(canonical.c_str(), &st) != 0) return std::nullopt;
  const std::string device = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  std::ifstream in("/proc/self/mountinfo");
  std::optional<Mount> found;
  // The deepest mount of the device above the path; of equal ones the last, which is on top.
  for (std::string line; std::getline(in, line);) {
    const auto fields = Fields(line);
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 3 >= fields.size() || fields[2] != device || !Under(canonical, fields[4])) continue;
    if (found && found->point.size() > fields[4].size()) continue;
    found = Mount{fields[4], fields[dash + 1], fields[dash + 2], fields[5] + "," + fields[dash + 3]};
  }
  return found;
}

}  // namespace platform::detail
