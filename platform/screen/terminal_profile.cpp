#include "platform/screen/terminal_profile.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdlib>

#include "platform/screen/screen.h"

namespace platform::detail {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool IsUtf8(std::string_view codeset) {
  return SameName(codeset, "UTF-8") || SameName(codeset, "UTF8");
}

// The variable the C library takes the character set's locale from: the first of these
// that is set and not empty.
constexpr std::array<const char*, 3> kLocaleVariables = {"LC_ALL", "LC_CTYPE", "LANG"};

std::string LocaleSetting() {
  for (const char* name : kLocaleVariables) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::string(name) + "=" + value;
  }
  return "";
}

// The character set of the locale the environment names. The program's own work (the
// printed page's layout among it) goes on in the C locale it started in.
std::string ReadCodeset() {
  const std::string kept = std::setlocale(LC_CTYPE, nullptr);
  const bool installed = std::setlocale(LC_CTYPE, "") != nullptr;
  std::string codeset = installed ? nl_langinfo(CODESET) : "";
  std::setlocale(LC_CTYPE, kept.c_str());
  return codeset;
}

}  // namespace

TerminalProfile ProfileForTerminal(std::string_view term) {
  TerminalProfile profile;
  const bool console = term.starts_with("linux");
  // rxvt and the Linux console send Shift+F1 and Shift+F2 where xterm sends F11 and F12.
  if (console || term.starts_with("rxvt")) profile.keys = KeyDialect::ShiftedF11;
  profile.xtermKeys = !console;
  profile.alternateScreen = !console;
  if (term == "ansi" || term.ends_with("-8color")) profile.colours = 8;
  return profile;
}

TerminalProfile ReadTerminalProfile() {
  const char* term = std::getenv("TERM");
  TerminalProfile profile = ProfileForTerminal(term != nullptr ? term : "");
  profile.size = ReadWindowSize();
  profile.codeset = ReadCodeset();
  profile.localeSetting = LocaleSetting();
  return profile;
}

TerminalSize ReadWindowSize() {
  winsize window{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) return {};
  return {window.ws_row, window.ws_col};
}

bool HoldsTheScreen(TerminalSize size) {
  const bool known = size.rows > 0 && size.columns > 0;
  return !known || (size.rows >= kRows && size.columns >= kCols);
}

std::string CodesetRefusal(const TerminalProfile& terminal) {
  if (IsUtf8(terminal.codeset)) return "";
  const std::string start = "the terminal console needs a UTF-8 locale: ";
  const std::string examples = " to a UTF-8 locale, e.g. C.UTF-8 or th_TH.UTF-8";
  if (terminal.localeSetting.empty()) {
    return start + "none of LC_ALL, LC_CTYPE and LANG is set, so the character set is " +
           terminal.codeset + "; set LANG" + examples;
  }
  const std::string variable = terminal.localeSetting.substr(0, terminal.localeSetting.find('='));
  if (terminal.codeset.empty()) {
    return start + terminal.localeSetting + " names a locale that is not installed; set " +
           variable + examples + " (locale -a lists those installed)";
  }
  return start + terminal.localeSetting + " has the character set " + terminal.codeset + "; set " +
         variable + examples;
}

}  // namespace platform::detail
