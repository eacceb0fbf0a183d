// What the machine uses of the printer when it starts: the print format setting's parser
// and the printer back to its start. Nothing outside platform/ includes this.
#pragma once

#include <optional>
#include <string_view>

#include "platform/machine/machine.h"

namespace platform::detail {

void ResetPrinter();
// A PAYROLL_PRINT_FORMAT value; nullopt when it names no format.
std::optional<PrintFormat> ParsePrintFormat(std::string_view name);

}  // namespace platform::detail
