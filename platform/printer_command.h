// A printer command: a program started without a shell whose standard input is the
// printer's stream, and whose exit status says whether it took the job.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

struct PrinterCommand {
  int fd = -1;  // the pipe to the command's standard input
  pid_t child = -1;
  bool Running() const { return child > 0; }
};

// Starts the command. 0, or 68 (device unavailable) when it cannot be started. With
// `quiet` its standard output and error are discarded (they would draw over the screen).
int StartCommand(const std::vector<std::string>& words, bool quiet, PrinterCommand& command);
// Closes the pipe and waits for the command: 0 when it ended with status 0, otherwise a
// device fault (the command refused the job).
int EndCommand(PrinterCommand& command);

// Writes all the bytes to `fd`: 0 or a DOS error number (a command that died is a device
// fault).
int WriteAll(int fd, std::string_view bytes);

}  // namespace platform::detail
