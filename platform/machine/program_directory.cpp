// Where the running program lives, the files that come with it, and the working directory
// that DOS paths start from.
#include <unistd.h>

#include <filesystem>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"

namespace platform {
namespace {

std::filesystem::path Executable() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable;
}

}  // namespace

std::string ProgramDirectory() { return Executable().parent_path().string(); }

namespace detail {

std::string ProgramName() { return Executable().filename().string(); }

}  // namespace detail

std::optional<std::string> ProgramFile(std::string_view name) {
  if (FileExists(name)) return std::string(name);
  const std::string program = ProgramDirectory();
  if (program.empty()) return std::nullopt;
  // PAYROLL_SHARED_FILES: the suite's directory as the installation places it, relative to
  // the directory of the installed programs.
  for (const std::string& directory : {program, program + "/" + PAYROLL_SHARED_FILES}) {
    std::string path = directory + "/" + std::string(name);
    if (FileExists(path)) return path;
  }
  return std::nullopt;
}

bool ChangeDirectory(std::string_view linuxPath) {
  if (linuxPath.empty() || linuxPath.find('\0') != std::string_view::npos) return false;
  return ::chdir(std::string(linuxPath).c_str()) == 0;
}

}  // namespace platform
