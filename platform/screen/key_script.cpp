/*
 * Turns the text of a key script into the list of keys a headless run will be fed. The whole text
 * is checked for characters TIS-620 has before the first token is read; then one pass takes plain
 * characters, "<<", names in angle brackets and Thai letters in turn. Names go through two tables
 * and a rule for control letters. The first bad token ends the parse, and the keys gathered until
 * then are dropped.
 */
#include "platform/screen/key_script.h"

#include <array>

#include "codec/codec.h"

namespace platform::detail {
namespace {

struct NamedKey {
  std::string_view name;
  // Extended keys begin with a zero byte, so their literals need the sv suffix: without it the
  // length would be counted up to that zero and the key would be empty.
  std::string_view key;
};

using namespace std::string_view_literals;

// Names match exactly, including case: <Esc> is known, <esc> is not.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", "\x1b"},         {"Enter", "\r"},         {"Tab", "\t"},
    {"S-Tab", "\0\x0f"sv},   {"BS", "\x08"},          {"Up", "\0\x48"sv},
    {"Down", "\0\x50"sv},    {"Left", "\0\x4b"sv},    {"Right", "\0\x4d"sv},
    {"Home", "\0\x47"sv},    {"End", "\0\x4f"sv},     {"PgUp", "\0\x49"sv},
    {"PgDn", "\0\x51"sv},    {"Ins", "\0\x52"sv},     {"Del", "\0\x53"sv},
    {"C-Home", "\0\x77"sv},  {"C-End", "\0\x75"sv},
};

// Function keys: the prefix and the scan code of F1 in that family.
struct FunctionFamily {
  std::string_view prefix;
  int firstScan;
};
constexpr FunctionFamily kFunctionFamilies[] = {{"F", 59}, {"S-F", 84}, {"C-F", 94}, {"A-F", 104}};

std::optional<std::string> KeyForName(std::string_view name) {
  for (const auto& k : kNamedKeys) {
    if (k.name == name) return std::string(k.key);
  }
  for (const auto& f : kFunctionFamilies) {
    // A name needs something after the prefix to belong to a family. So <C-F> is passed over here
    // and becomes the control letter below, byte 6.
    if (name.size() <= f.prefix.size() || name.substr(0, f.prefix.size()) != f.prefix) continue;
    const std::string_view digits = name.substr(f.prefix.size());
    // Refusing more than two digits before adding them up keeps n from overflowing on a long
    // number.
    if (digits.size() > 2) return std::nullopt;
    int n = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    // The last three families follow each other without a gap, so an eleventh key of one would be
    // the first of the next: 84 + 10 is 94, which is <C-F1>.
    if (n < 1 || n > 10) return std::nullopt;
    // <A-F2> gives 104 + 2 - 1 = 105, after the zero byte.
    return std::string(1, '\0') + static_cast<char>(f.firstScan + n - 1);
  }
  // Control letters: <C-A> .. <C-Z> are the bytes 1 .. 26.
  if (name.size() == 3 && name.substr(0, 2) == "C-" && name[2] >= 'A' && name[2] <= 'Z') {
    return std::string(1, static_cast<char>(name[2] - 'A' + 1));
  }
  return std::nullopt;
}

}  // namespace

// The caller may pass a null error to do without the message; on success the string is left as it
// was.
std::optional<KeyScript> ParseKeyScript(std::string_view script, std::string* error) {
  KeyScript out;
  auto fail = [&](std::string_view what) -> std::optional<KeyScript> {
    if (error) *error = "PAYROLL_KEYS: " + std::string(what);
    return std::nullopt;
  };
  // The script comes from outside: text that is not UTF-8 of characters TIS-620 has is
  // refused whole, never read as other keys.
  if (const std::string problem = codec::Tis620Problem(script); !problem.empty()) return fail(problem);
  for (std::size_t i = 0; i < script.size();) {
    // Checked at the start of a step, so it fires only when something follows <loop>; a script
    // that ends there leaves the loop first.
    if (out.loop) return fail("<loop> must be the last token");
    const auto c = static_cast<unsigned char>(script[i]);
    if (c == '<') {
      // Tested before the search for '>', so a doubled bracket always stands for the character
      // itself: "<<F1>" is the five keys <, F, 1 and > less the name, that is four plain
      // characters.
      if (i + 1 < script.size() && script[i + 1] == '<') {
        out.keys.emplace_back("<");
        i += 2;
        continue;
      }
      const std::size_t close = script.find('>', i);
      if (close == std::string_view::npos) return fail("unclosed '<' at position " + std::to_string(i + 1));
      const std::string_view name = script.substr(i + 1, close - i - 1);
      if (name == "loop") {
        out.loop = true;
      } else if (auto key = KeyForName(name)) {
        out.keys.push_back(*key);
      } else {
        return fail("unknown key <" + std::string(name) + ">");
      }
      i = close + 1;
    } else if (c < 0x80) {
      out.keys.emplace_back(1, static_cast<char>(c));
      ++i;
    } else {  // a whole character that TIS-620 has, as checked above
      const codec::Utf8Read read = codec::ReadUtf8(script.substr(i));
      // The check at the top makes value() sure to hold a byte here. A Thai letter of three UTF-8
      // bytes becomes one key of one byte.
      out.keys.emplace_back(1, static_cast<char>(codec::Tis620Byte(read.character).value()));
      i += read.length;
    }
  }
  return out;
}

}  // namespace platform::detail
