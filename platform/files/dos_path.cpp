// DOS path texts on a Linux file system: backslashes separate, and a name matches exactly
// or else without regard to case, as the suite's files were named on a DOS drive.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

#include "platform/files/files.h"
#include "platform/files/internal.h"

namespace platform {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `directory` whose name equals `name` without regard to case; the first in
// sorted order when several do, so the choice does not depend on the directory's order.
std::optional<std::string> FindCaseless(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0 && (!found || entry->d_name < *found)) {
      found = entry->d_name;
    }
  }
  ::closedir(dir);
  return found;
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

namespace detail {

std::string LinuxPath(std::string_view dosPath) {
  std::string path(dosPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::optional<std::string> SearchPath(std::string_view dosPath) {
  std::vector<std::string> parts;
  std::string current;
  for (const char c : dosPath) {
    if (c == '\\' || c == '/') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);

  std::string path;
  std::size_t first = 0;
  if (!dosPath.empty() && (dosPath[0] == '/' || dosPath[0] == '\\')) {
    path = "/";
    first = 1;
  }
  for (std::size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (part.empty()) {
      if (last) break;  // a trailing separator names the directory itself
      continue;
    }
    if (part == "." || part == "..") {
      path = Join(path, part);
    } else {
      const std::string exact = Join(path, part);
      if (Exists(exact)) {
        path = exact;
      } else if (auto other = FindCaseless(path, part)) {
        path = Join(path, *other);
      } else {
        path = exact;
        if (!last) return std::nullopt;
      }
    }
    if (!last && !IsDirectory(path)) return std::nullopt;
  }
  return path.empty() ? std::string(".") : path;
}

}  // namespace detail

std::optional<std::string> ResolvePath(std::string_view dosPath) {
  // Most names are stored as the program writes them: one look settles those.
  std::string direct = detail::LinuxPath(dosPath);
  if (!direct.empty() && direct.back() != '/' && Exists(direct)) return direct;
  return detail::SearchPath(dosPath);
}

}  // namespace platform
