// What the machine gives the platform's other rooms and nothing outside platform/ uses: the
// settings in force, the console it was started with and showing the screen on it, the
// steady clock for waits, a command line split into words, and the program's name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace platform::detail {

class ConsoleBackend;

const Settings& CurrentSettings();
ConsoleBackend* Backend();

// Shows the screen: throttled unless `force` (before a wait for a key and at exit).
void ShowScreen(bool force);

// Seconds on a steady scale, for measuring a wait: real time, or the virtual time waited.
double SteadySeconds();
// Lets the time pass as Idle does, without showing the screen.
void Pause(double seconds);

// A command line split into words: blanks separate, quotes group, no shell involved.
std::vector<std::string> CommandWords(std::string_view line);

// The running program's file name, without its directory ("kt20").
std::string ProgramName();

}  // namespace platform::detail
