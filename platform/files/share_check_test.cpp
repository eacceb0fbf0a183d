/*
 * Checks the share verdict from three sides: CheckShare on a real directory, the judgement of
 * mount settings from hand-built Mount values, and the page-cache probe. Scratch directories carry
 * the process id in their names, so test processes running at the same time do not meet in one.
 * Apart from one replaced mmap the system calls are real, so the first two tests need a temporary
 * directory on a local disk with working open-file locks.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/files/files.h"
#include "platform/files/internal.h"
#include "platform/files/system_calls.h"

namespace fs = std::filesystem;

namespace {

TEST(ShareCheck, ALocalDirectoryWithWorkingLocksIsFitAndLeavesNothingBehind) {
  const fs::path dir = fs::temp_directory_path() / ("sharecheck-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const platform::ShareCheck check = platform::CheckShare(dir.string());
  EXPECT_TRUE(check.fit);
  // The finding is compared as a whole string, so rewording it in CheckShare breaks this test.
  EXPECT_NE(std::find(check.findings.begin(), check.findings.end(),
                      "byte-range locks: work, and conflict between two open files"),
            check.findings.end());
  // The lock probe makes its scratch file with O_EXCL, so one left behind would make a later probe
  // under the same process id fail.
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
  // With the directory gone, CheckShare returns at its failed open, before any lock is tried.
  EXPECT_FALSE(platform::CheckShare(dir.string()).fit);
}

TEST(ShareCheck, TheTemporaryDirectoryIsALocalDiskWhereLocksKeepFilesCoherent) {
  // The descriptor is closed inside the lambda because a failing ASSERT_TRUE leaves the test at
  // once.
  const auto kind = [] {
    const int fd = ::open(fs::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY);
    auto k = platform::detail::KindOf(fd);
    ::close(fd);
    return k;
  }();
  ASSERT_TRUE(kind);
  EXPECT_FALSE(kind->networked) << kind->name;
  EXPECT_TRUE(kind->locksKeepCoherent) << kind->name;
  // The path lies below its mount point, so the answer has to be the enclosing mount.
  const auto mount = platform::detail::MountOf("/proc/self");
  ASSERT_TRUE(mount);
  EXPECT_EQ(mount->type, "proc");
  EXPECT_EQ(mount->point, "/proc");
}

// Types match by their start, so nfs4 meets the nfs rows, while options match only as whole items:
// local_lock=flock and local_lock=none hit nothing. Expected findings stand in the order of the
// table of unsafe options, not of the mount's own options. The ceph-fuse case is empty because its
// page cache is probed by CheckShare, not here.
TEST(ShareCheck, MountSettingsThatKeepLocksOrDataOnTheWorkstationAreNamed) {
  struct Case {
    platform::detail::Mount mount;
    std::vector<std::string> unsafe;
  } cases[] = {
      {{"/mnt", "nfs4", "srv:/pay", "rw,relatime,vers=4.2,hard,proto=tcp,local_lock=none"}, {}},
      {{"/mnt", "nfs", "srv:/pay", "rw,vers=3,nolock,local_lock=all"},
       {"nolock: byte-range locks stay on this workstation", "local_lock=all: byte-range locks stay on this workstation"}},
      {{"/mnt", "nfs4", "srv:/pay", "rw,local_lock=posix"}, {"local_lock=posix: byte-range locks stay on this workstation"}},
      {{"/mnt", "nfs4", "srv:/pay", "rw,local_lock=flock"}, {}},
      {{"/mnt", "cifs", "//srv/pay", "rw,cache=strict,vers=3.1.1"}, {}},
      {{"/mnt", "cifs", "//srv/pay", "rw,cache=loose,nobrl"},
       {"cache=loose: reads may come from this workstation's cache and writes reach the server late",
        "nobrl: byte-range locks are not sent to the server"}},
      {{"/mnt", "ext4", "/dev/sda1", "rw,relatime"}, {}},
      {{"/mnt", "fuse.sshfs", "srv:/pay", "rw"},
       {"a FUSE file system other than GlusterFS and ceph-fuse: whether its locks reach the other workstations cannot be told"}},
      {{"/mnt", "fuse.ceph-fuse", "ceph-fuse", "rw,user_id=0,group_id=0,allow_other"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::detail::UnsafeShareSettings(c.mount), c.unsafe) << c.mount.type << " " << c.mount.options;
  }
}

TEST(ShareCheck, AGlusterClientIsJudgedByTheTranslatorsAndOptionsItShows) {
  const fs::path point = fs::temp_directory_path() / ("sharecheck-meta-" + std::to_string(::getpid()));
  const fs::path graph = point / ".meta" / "graphs" / "active";
  // Only write-behind is among the caching translators; the other two must add no finding. With a
  // single match the expected list does not depend on the order in which the directory is
  // iterated.
  for (const auto& [name, type] : {std::pair{"pay-write-behind", "performance/write-behind"},
                                   std::pair{"pay-io-threads", "performance/io-threads"},
                                   std::pair{"pay-client-0", "protocol/client"}}) {
    fs::create_directories(graph / name);
    std::ofstream(graph / name / "type") << type << "\n";
  }
  // Options are looked for as plain substrings, so the text around them does not matter;
  // --negative-timeout=0 is left out to be the one reported.
  std::ofstream(point / ".meta" / "cmdline")
      << "{ \"Cmdlinestr\": \"glusterfs --direct-io-mode=enable --attribute-timeout=0 --entry-timeout=0 /mnt\" }";
  const platform::detail::Mount mount{point.string(), "fuse.glusterfs", "srv:pay", "rw"};
  EXPECT_EQ(platform::detail::UnsafeShareSettings(mount),
            (std::vector<std::string>{
                "the volume's performance/write-behind caches on this workstation: set performance.write-behind off",
                "the mount was made without --negative-timeout=0"}));
  // Without .meta the graph cannot be listed and the command line reads as empty, so all four
  // mount options count as missing.
  fs::remove_all(point);
  EXPECT_EQ(platform::detail::UnsafeShareSettings(mount),
            (std::vector<std::string>{"the GlusterFS client shows no volume graph under .meta: its caches cannot be checked",
                                      "the mount was made without --direct-io-mode=enable",
                                      "the mount was made without --attribute-timeout=0",
                                      "the mount was made without --entry-timeout=0",
                                      "the mount was made without --negative-timeout=0"}));
}

// ceph-fuse shows in no option whether it keeps pages; a scratch file tells: a file opened
// for direct I/O refuses a shared mapping.
TEST(ShareCheck, ReadsPastThePageCacheAreToldByASharedMappingRefused) {
  const fs::path dir = fs::temp_directory_path() / ("sharecheck-cache-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_EQ(platform::detail::ReadsBypassPageCache(dir.string()), false);  // a local disk keeps pages
  platform::detail::SystemCalls calls = platform::detail::RealSystemCalls();
  // Only mmap is replaced, so the scratch file is still really made, written and unlinked. ENODEV
  // matters: after any other error the probe gives no answer instead of true.
  calls.mmap = [](void*, std::size_t, int, int, int, off_t) -> void* {
    errno = ENODEV;
    return MAP_FAILED;
  };
  {
    const platform::detail::SystemCallsScope scope(calls);
    EXPECT_EQ(platform::detail::ReadsBypassPageCache(dir.string()), true);
  }
  EXPECT_TRUE(fs::is_empty(dir));  // the scratch file is gone
  fs::remove_all(dir);
  // No scratch file can be made here, so the result is empty, which is distinct from false.
  EXPECT_EQ(platform::detail::ReadsBypassPageCache(dir.string()), std::nullopt);
}

}  // namespace
