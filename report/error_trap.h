// The report program's error trap: names a failure on the bottom line, retries a file in
// use by another workstation on its own a few times, and otherwise lets the operator retry
// (R) or give up (Esc).
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/machine.h"

namespace report {

// Counts file-in-use failures; 0 at program start and whenever the prompt is shown, 99
// when the operator gave up. Nothing resets it after a successful retry.
std::int16_t& RetryCount();

// The message shown for an error number (TIS-620, with its blanks).
std::string ErrorMessage(int code);

// The trap itself, installed by the start-up for the rest of the run.
platform::TrapAnswer ReportErrorTrap(int code);

}  // namespace report
