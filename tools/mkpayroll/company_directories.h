// Makes the directories of a sample company; failures go to the trap in force.
#pragma once

#include <string>

#include "tools/mkpayroll/sample_company.h"

namespace mkpayroll {

// False when a directory could not be made and the trap answered skip.
bool MakeCompanyDirectories(const std::string& dir, const CompanyOptions& options);

}  // namespace mkpayroll
