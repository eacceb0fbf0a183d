// Makes the directories of a sample company. The platform has no call that makes a
// directory, so the tool makes them itself.
#pragma once

#include <string>

#include "tools/mkpayroll/sample_company.h"

namespace mkpayroll {

// False, with a message on standard error, when a directory cannot be made.
bool MakeCompanyDirectories(const std::string& dir, const CompanyOptions& options);

}  // namespace mkpayroll
