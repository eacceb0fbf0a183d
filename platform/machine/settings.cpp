// The platform settings from the PAYROLL_* environment variables.
#include <unistd.h>

#include "platform/files/faults.h"
#include "platform/machine/internal.h"
#include "platform/machine/machine.h"
#include "platform/printer/start.h"
#include "platform/screen/key_script.h"

namespace platform {

// Stops at the first variable that is malformed, so `error` describes one problem even when
// several exist. For most variables an empty value counts as unset. `error` may be null, in which
// case only the nullopt tells of the failure.
std::optional<Settings> SettingsFromEnvironment(std::string* error) {
  auto fail = [&](const std::string& message) -> std::optional<Settings> {
    if (error) *error = message;
    return std::nullopt;
  };
  Settings s;
  const auto console = GetEnv("PAYROLL_CONSOLE");
  if (!console || console->empty()) {
    // Both standard input and standard output must be terminals; redirecting either one selects
    // the headless console.
    s.console = ::isatty(0) && ::isatty(1) ? ConsoleKind::Terminal : ConsoleKind::Headless;
  } else if (*console == "terminal") {
    s.console = ConsoleKind::Terminal;
  } else if (*console == "headless") {
    s.console = ConsoleKind::Headless;
  } else {
    return fail("PAYROLL_CONSOLE must be \"terminal\" or \"headless\", not \"" + *console + "\"");
  }

  s.keys = GetEnv("PAYROLL_KEYS").value_or("");
  // The script is only checked here and stays in the settings as text; the parser fills in `error`
  // itself, so `fail` is not used.
  if (!detail::ParseKeyScript(s.keys, error)) return std::nullopt;
  s.screenDump = GetEnv("PAYROLL_SCREEN_DUMP").value_or("");

  const auto clock = GetEnv("PAYROLL_CLOCK");
  if (!clock || clock->empty() || *clock == "real") {
    // Set explicitly because a default Settings has the virtual clock.
    s.clock = ClockKind::Real;
  } else if (*clock == "virtual") {
    s.clock = ClockKind::Virtual;
  } else {
    return fail("PAYROLL_CLOCK must be \"real\" or \"virtual\", not \"" + *clock + "\"");
  }

  if (const auto now = GetEnv("PAYROLL_NOW"); now && !now->empty()) {
    s.now = detail::ParseDateTime(*now);
    if (!s.now) return fail("PAYROLL_NOW must be a date and time as YYYY-MM-DD hh:mm:ss, not \"" + *now + "\"");
  }

  if (const auto lpt = GetEnv("PAYROLL_LPT1"); lpt && !lpt->empty()) s.lpt1 = *lpt;
  if (s.lpt1 == "|") return fail("PAYROLL_LPT1 names no command after '|'");
  s.setup = GetEnv("PAYROLL_SETUP").value_or("");
  s.faults = GetEnv("PAYROLL_FAULTS").value_or("");
  if (!detail::ValidFaultList(s.faults, error)) return std::nullopt;
  s.soundLog = GetEnv("PAYROLL_SOUND_LOG").value_or("");

  if (const auto format = GetEnv("PAYROLL_PRINT_FORMAT"); format && !format->empty()) {
    s.printFormat = detail::ParsePrintFormat(*format);
    // An unknown format must be refused here, since an empty `printFormat` means that the
    // destination's name decides.
    if (!s.printFormat) {
      return fail("PAYROLL_PRINT_FORMAT must be \"raw\", \"utf8\" or \"pdf\", not \"" + *format + "\"");
    }
  }
  s.worksheet = GetEnv("PAYROLL_WORKSHEET").value_or("");
  return s;
}

}  // namespace platform
