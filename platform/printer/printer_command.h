// A printer command: a program started without a shell whose standard input is the
// printer's stream, and whose exit status says whether it took the job.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/failure.h"

namespace platform::detail {

struct PrinterCommand {
  int fd = -1;  // the pipe to the command's standard input
  pid_t child = -1;
  bool Running() const { return child > 0; }
};

// Starts the command; 68 (device unavailable) when it cannot be started. With `quiet` its
// standard output and error are discarded (they would draw over the screen).
Failure StartCommand(const std::vector<std::string>& words, bool quiet, PrinterCommand& command);
// Closes the pipe and waits for the command: no failure when it ended with status 0,
// otherwise a device fault (the command refused the job).
Failure EndCommand(PrinterCommand& command);

// Writes all the bytes to `fd` (a command that died is a device fault).
Failure WriteAll(int fd, std::string_view bytes);

}  // namespace platform::detail
