// State shared by the platform's own files; nothing outside platform/ includes this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_backend.h"
#include "platform/platform.h"

namespace platform::detail {

const Settings& CurrentSettings();
ConsoleBackend* Backend();

// Shows the screen: throttled unless `force` (before a wait for a key and at exit).
void ShowScreen(bool force);

// Fault injection: the DOS error number the next operation on `name` must fail with, or 0.
// `name` is a file name without directory (matched without regard to case) or "LPT1".
int InjectedFault(std::string_view name);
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
void ResetPrinter();
void ResetKit();

// A command line split into words: blanks separate, quotes group, no shell involved.
std::vector<std::string> CommandWords(std::string_view line);

// A DOS path with slashes for its backslashes, each name as written.
std::string LinuxPath(std::string_view dosPath);
// ResolvePath without its first look at the name as written: each component matched exactly,
// else without regard to case.
std::optional<std::string> SearchPath(std::string_view dosPath);

// The file name part of a DOS path (after the last backslash or slash).
std::string_view BaseName(std::string_view dosPath);

}  // namespace platform::detail
