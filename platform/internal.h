// State shared by the platform's own files; nothing outside platform/ includes this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/console_backend.h"
#include "platform/machine/failure.h"
#include "platform/platform.h"

namespace platform::detail {

const Settings& CurrentSettings();
ConsoleBackend* Backend();

// Shows the screen: throttled unless `force` (before a wait for a key and at exit).
void ShowScreen(bool force);

// Fault injection: the failure the next operation on `name` must fail with (its DOS error
// number, said to be injected), or none. `name` is a file name without directory (matched
// without regard to case) or "LPT1".
Failure InjectedFault(std::string_view name);
void ConfigureFaults(const std::string& list);
// Parses a fault list; false (with a message) when it is malformed.
bool ValidFaultList(const std::string& list, std::string* error);

// Clock start and reset.
void StartClock(const Settings& settings);
// Seconds on a steady scale, for measuring a wait: real time, or the virtual time waited.
double SteadySeconds();
// Lets the time pass as Idle does, without showing the screen.
void Pause(double seconds);
// Parses "YYYY-MM-DD hh:mm:ss".
std::optional<DateTime> ParseDateTime(std::string_view text);

// Resets the text screen to blanks in 7 on 0 with the cursor at 1,1.
void ResetScreen();
// Writes the screen dump to the settings' file, if one was asked for.
void WriteScreenDumpFile();

void ResetKeyboard();
void ResetSpeaker();
// Opens the sound log for appending (none for an empty path); false, with a message, when
// it cannot be opened. CloseSoundLog ends it.
bool OpenSoundLog(const std::string& path, std::string* error);
void CloseSoundLog();
void ResetPrinter();
void ResetKit();
// The kit's window stack and frame settings back to their start.
void ResetKitWindows();
// The text memory chosen at the kit's initialisation (the monochrome one in video mode 7).
std::uint8_t* KitTextMemory();

// A command line split into words: blanks separate, quotes group, no shell involved.
std::vector<std::string> CommandWords(std::string_view line);

// A DOS path with slashes for its backslashes, each name as written.
std::string LinuxPath(std::string_view dosPath);
// ResolvePath without its first look at the name as written: each component matched exactly,
// else without regard to case.
std::optional<std::string> SearchPath(std::string_view dosPath);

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

// The file name part of a DOS path (after the last backslash or slash).
std::string_view BaseName(std::string_view dosPath);

// The running program's file name, without its directory ("kt20").
std::string ProgramName();

// A PAYROLL_PRINT_FORMAT value; nullopt when it names no format.
std::optional<PrintFormat> ParsePrintFormat(std::string_view name);

}  // namespace platform::detail
