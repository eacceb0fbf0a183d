/*
 * Makes each directory a sample company needs under the given one, stopping at the first that
 * fails.
 */
#include "tools/mkpayroll/company_directories.h"

#include "platform/files/files.h"

namespace mkpayroll {

bool MakeCompanyDirectories(const std::string& dir, const CompanyOptions& options) {
  for (const std::string& name : CompanyDirectories(options)) {
    if (!platform::MakeDirectory(dir + "/" + name)) return false;
  }
  return true;
}

}  // namespace mkpayroll
