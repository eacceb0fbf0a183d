// The suite's version: the build's one version number (PAYROLL_VERSION).
#include "platform/machine/machine.h"

namespace platform {

const char* SuiteVersion() { return PAYROLL_VERSION; }

}  // namespace platform
