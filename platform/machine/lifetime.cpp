// Bringing the machine up and down, and running a program on it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "platform/files/faults.h"
#include "platform/files/files.h"
#include "platform/machine/failure.h"
#include "platform/machine/internal.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"
#include "platform/printer/printer.h"
#include "platform/printer/start.h"
#include "platform/screen/console_backend.h"
#include "platform/screen/screen.h"
#include "platform/screen/start.h"

namespace platform {
namespace {

// Brings the machine up, runs a program body on it and takes it down again, keeping the settings,
// the console backend and the running flag in one static object. RunProgram reads the settings,
// calls Start, runs the body and calls Stop whether the body returns or throws. EndProgram leaves
// the body by throwing ProgramEnd, which RunProgram turns into the exit status and, after a
// failure given up on, a line on standard error.
struct Machine {
  Settings settings;
  std::unique_ptr<detail::ConsoleBackend> backend;
  bool running = false;
};

Machine& MachineState() {
  static Machine machine;
  return machine;
}

void ShutdownAtExit() {
  if (MachineState().backend) MachineState().backend->Shutdown();
}

}  // namespace

bool Start(const Settings& settings, std::string* error) {
  Stop();
  Machine& m = MachineState();
  m.settings = settings;
  if (!settings.screenDump.empty()) {
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(settings.screenDump, ignored);
    // On an error the absolute path comes back empty, and the setting then stays as it was given.
    if (!absolute.empty()) m.settings.screenDump = absolute.string();
  }
  std::string message;
  if (!detail::OpenSoundLog(settings.soundLog, &message)) {
    // Drops the backend of an earlier start, so that the check below reports this failure too.
    m.backend = nullptr;
  } else if (settings.console == ConsoleKind::Terminal) {
    m.backend = detail::MakeTerminalBackend(&message);
  } else {
    m.backend = detail::MakeHeadlessBackend(settings.keys, &message);
  }
  if (!m.backend) {
    if (error) *error = message;
    m.backend = detail::MakeHeadlessBackend("", nullptr);
    return false;
  }
  ::signal(SIGPIPE, SIG_IGN);  // a printer command that died is a device fault, not a kill
  CloseAllFiles();
  detail::ResetScreen();
  detail::ResetKeyboard();
  detail::StartClock(settings);
  detail::ResetSpeaker();
  detail::ResetPrinter();
  detail::ResetKit();
  detail::ConfigureFaults(settings.faults);
  // Comes after the steps above, so that a failure while closing old files is not carried into the
  // new run.
  detail::ResetFailures();
  m.running = true;
  return true;
}

void Stop() {
  Machine& m = MachineState();
  if (!m.running) return;
  m.running = false;
  detail::ShowScreen(true);
  detail::WriteScreenDumpFile();
  CloseAllFiles();
  ClosePrinter();
  detail::CloseSoundLog();
  // ShutdownAtExit calls this again when the process exits, so Shutdown has to bear a second call.
  m.backend->Shutdown();
}

void EndProgram(int status) {
  // Settled before the files are closed, so that closing them cannot change the verdict.
  detail::NoteProgramEnd(status);
  CloseAllFiles();
  throw ProgramEnd{status};
}

int RunProgram(const std::function<int()>& body) {
  std::string error;
  const auto settings = SettingsFromEnvironment(&error);
  if (!settings) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!Start(*settings, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // Covers a body that calls exit. Registered after Start has created the static machine, so it
  // runs before that object is destroyed.
  std::atexit(ShutdownAtExit);
  int status = 0;
  bool endsOnFailure = false;
  try {
    status = body();
  } catch (const ProgramEnd& end) {
    status = end.status;
    endsOnFailure = detail::EndsOnFailure();
  } catch (...) {
    Stop();  // the dump, the files and the terminal even when the program fails
    throw;
  }
  Stop();
  // Below the restored terminal, where the operator and a calling script can read it.
  if (endsOnFailure) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, detail::LastFailureText().c_str());
  }
  return status;
}

const Settings& ActiveSettings() { return MachineState().settings; }

namespace detail {

const Settings& CurrentSettings() { return MachineState().settings; }

ConsoleBackend* Backend() {
  // A caller that comes before Start gets a headless backend with an empty key script.
  if (!MachineState().backend) MachineState().backend = MakeHeadlessBackend("", nullptr);
  return MachineState().backend.get();
}

void ShowScreen(bool force) {
  if (!MachineState().running) return;
  MachineState().backend->Show(TextMemory(BiosVideoMode() == 7), CursorRow(), CursorColumn(), force);
}

}  // namespace detail
}  // namespace platform
