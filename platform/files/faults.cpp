// Injected failures for tests: NAME:CODE:COUNT[:SKIP], comma separated. The first SKIP
// operations on NAME pass, the COUNT after them fail with CODE, later ones pass.
#include <cctype>
#include <charconv>
#include <vector>

#include "codec/codec.h"
#include "platform/files/faults.h"
#include "platform/files/internal.h"
#include "platform/machine/failure.h"

namespace platform::detail {
namespace {

struct Fault {
  std::string name;  // upper-cased
  int code;
  long count;
  long skip;
  long seen = 0;
};

std::vector<Fault>& Faults() {
  static std::vector<Fault> faults;
  return faults;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool ParseNumber(std::string_view text, long& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// The list comes from outside in UTF-8, and the program's file names are TIS-620: a name
// that is not UTF-8 of characters TIS-620 has could never match one and is refused.
bool Parse(const std::string& utf8, std::vector<Fault>& out, std::string* error) {
  out.clear();
  if (utf8.empty()) return true;
  const std::optional<std::string> list = codec::StrictTis620(utf8);
  if (!list) {
    if (error) *error = "PAYROLL_FAULTS: " + codec::Tis620Problem(utf8);
    return false;
  }
  for (const std::string_view item : Split(*list, ',')) {
    const auto fields = Split(item, ':');
    Fault fault{};
    long code = 0;
    fault.skip = 0;
    const bool ok = (fields.size() == 3 || fields.size() == 4) && !fields[0].empty() &&
                    ParseNumber(fields[1], code) && code > 0 && code < 256 &&
                    ParseNumber(fields[2], fault.count) &&
                    (fields.size() == 3 || ParseNumber(fields[3], fault.skip));
    if (!ok) {
      if (error) *error = "PAYROLL_FAULTS: malformed entry \"" + codec::ToUtf8(item) + "\"";
      return false;
    }
    fault.name = Upper(fields[0]);
    fault.code = static_cast<int>(code);
    out.push_back(fault);
  }
  return true;
}

}  // namespace

bool ValidFaultList(const std::string& list, std::string* error) {
  std::vector<Fault> scratch;
  return Parse(list, scratch, error);
}

void ConfigureFaults(const std::string& list) {
  if (!Parse(list, Faults(), nullptr)) Faults().clear();
}

Failure InjectedFault(std::string_view name) {
  if (Faults().empty()) return {};  // the normal case: no upper-casing on every record access
  // Every entry for the name counts the operation, whichever of them makes it fail.
  const std::string key = Upper(name);
  int code = 0;
  for (Fault& fault : Faults()) {
    if (fault.name != key) continue;
    const long n = fault.seen++;
    if (code == 0 && n >= fault.skip && n - fault.skip < fault.count) code = fault.code;
  }
  if (code == 0) return {};
  return Failure(code, 0, "injected fault");
}

std::string_view BaseName(std::string_view dosPath) {
  const std::size_t cut = dosPath.find_last_of("\\/:");
  return cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
}

}  // namespace platform::detail
