#include "tools/mkpayroll/company_directories.h"

#include <cstdio>
#include <filesystem>

namespace mkpayroll {

bool MakeCompanyDirectories(const std::string& dir, const CompanyOptions& options) {
  std::error_code error;
  for (const std::string& name : CompanyDirectories(options)) {
    std::filesystem::create_directories(std::filesystem::path(dir) / name, error);
    if (error) {
      std::fprintf(stderr, "mkpayroll: cannot make %s/%s: %s\n", dir.c_str(), name.c_str(),
                   error.message().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace mkpayroll
