// Fault injection (PAYROLL_FAULTS): the failures a test asks for, by file name or "LPT1",
// counted per operation. The files and the printer ask here before each operation; the
// machine checks the setting and configures it at the start. Nothing outside platform/
// includes this.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine/failure.h"

namespace platform::detail {

// The failure the next operation on `name` must fail with (its DOS error number, said to be
// injected), or none. `name` is a file name without directory (matched without regard to
// case) or "LPT1".
Failure InjectedFault(std::string_view name);
void ConfigureFaults(const std::string& list);
// Parses a fault list; false (with a message) when it is malformed.
bool ValidFaultList(const std::string& list, std::string* error);

}  // namespace platform::detail
