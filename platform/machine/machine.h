// The machine itself, as every program of the suite sees it: the settings it runs with
// (the PAYROLL_* variables), bringing it up and down and running a program on it, the error
// traps, the clock, the speaker, and the process (its environment, the set-up program, the
// program's directory and the working directory).
//
// Failures follow the suite's error-trap model: an operation that fails hands its DOS
// error number to the trap in force (see TrapScope), which answers retry (the operation
// runs again), skip (the operation returns false and the caller goes on after it) or end
// (every file is closed and the program ends normally by throwing ProgramEnd).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- program lifetime

// Thrown to end the program normally: by the trap's "end" answer, by a headless key
// script that ran out (status 3), or by EndProgram. RunProgram catches it.
struct ProgramEnd {
  int status;
};

enum class ConsoleKind { Terminal, Headless };
enum class ClockKind { Real, Virtual };
// What reaches the printer's destination: the bytes as sent, UTF-8 text, or a PDF laid out
// as a line printer lays the bytes out.
enum class PrintFormat { Raw, Utf8, Pdf };

struct DateTime {
  int year, month, day, hour, minute, second;  // Christian era
};

// The platform settings; SettingsFromEnvironment reads them from the PAYROLL_* variables.
struct Settings {
  ConsoleKind console = ConsoleKind::Headless;
  std::string keys;                   // headless key script
  std::string screenDump;             // file written when the program ends; empty = none
  ClockKind clock = ClockKind::Virtual;
  std::optional<DateTime> now;        // start time of the clock; none = system time
  std::string lpt1 = "LPT1.PRN";      // file path, or "|command line"
  std::string setup;                  // set-up program; empty = the built-in lookup
  std::string faults;                 // injected failures, NAME:CODE:COUNT[:SKIP],...
  std::string soundLog;               // file every tone and beep is appended to; empty = none
  std::optional<PrintFormat> printFormat;  // none = by the destination's name
  std::string worksheet;              // the report's workings (CSV or workbook); empty = none
};

// Reads the settings; a malformed value gives a one-line message in `error` and nullopt.
std::optional<Settings> SettingsFromEnvironment(std::string* error);

// The settings the machine was last started with.
const Settings& ActiveSettings();

// Brings the machine up with the given settings (screen blank in 7 on 0, cursor at 1,1,
// no files open, empty tone log, printer not yet opened). May be called again to restart,
// which tests do between cases. False, with a message, when the machine cannot be set up
// (no terminal, a malformed key script, a sound log that cannot be opened). A relative
// screen dump path is taken from the working directory at the start, so a program that
// changes directory writes it there.
bool Start(const Settings& settings, std::string* error = nullptr);

// Ends the session: writes the screen dump if asked for, closes every file and the
// printer, restores the terminal. Safe to call more than once.
void Stop();

// Runs a program body on the machine configured from the environment. Returns the exit
// status: the body's result, or the status of a ProgramEnd. Stop() runs on every way out,
// and the terminal is restored on signals and crashes too. A program that ends right after
// a failure was given up on (below) says on standard error, once the terminal is restored,
// which operation on which file failed and why, in one line: "kt20: open
// ..\MASTER\P!MperY.DAT failed: No such file or directory (DOS error 76)".
int RunProgram(const std::function<int()>& body);

// Closes every file and ends the program normally with the given status. With status 0
// while the last failure is one the trap answered skip or end to, and no operation has
// succeeded since, the program ends on that failure.
[[noreturn]] void EndProgram(int status = 0);

// ---------------------------------------------------------------- error traps

enum class TrapAnswer { Retry, Skip, End };
using ErrorTrap = std::function<TrapAnswer(int dosError)>;

// Installs a trap for the lifetime of the scope; the trap that was in force before comes
// back afterwards. Without any trap a failure ends the program (status 0, as DOS would
// after showing the error).
class TrapScope {
 public:
  explicit TrapScope(ErrorTrap trap);
  ~TrapScope();
  TrapScope(const TrapScope&) = delete;
  TrapScope& operator=(const TrapScope&) = delete;

 private:
  ErrorTrap previous_;
};

// Hands a failure to the trap in force. Returns true for retry, false for skip; "end"
// does not return. Library code uses it for failures of its own (error 5 and the like).
bool RaiseError(int dosError);
// RaiseError for a failure library code found in the file open on `channel` (a damaged
// index, say): a program that ends on it names `operation`, the file and `reason` (texts
// that last as long as the program) in its line on standard error.
bool RaiseErrorOn(int channel, int dosError, const char* operation, const char* reason);

// The DOS error number for an errno value (ENOENT on a directory 76, ENOSPC 61, ...).
int DosErrorFromErrno(int err, bool forDirectory = false);

// Error numbers used by the platform itself.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kBadFileName = 64;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;

// ---------------------------------------------------------------- clock

// Time of day in seconds since midnight (0 <= t < 86400).
double Timer();
DateTime Now();
// Lets `seconds` pass: sleeps on the real clock, advances the virtual clock exactly.
void Idle(double seconds);

// ---------------------------------------------------------------- speaker

inline constexpr double kTicksPerSecond = 18.2;

struct Tone {
  double frequency;  // hertz; 0 = pause; -1 = the standard beep
  double ticks;      // duration in clock ticks
  double at;         // Timer() when the tone started
};

// Sounds a tone for its duration (real or virtual); frequency 0 is a pause.
void Sound(double frequency, double ticks);
// The standard warning beep: a bell on the terminal.
void Beep();
const std::vector<Tone>& ToneLog();
void ClearToneLog();

// ---------------------------------------------------------------- process

std::optional<std::string> GetEnv(std::string_view name);
void SetEnv(std::string_view name, std::string_view value);
// Starts the suite's set-up program in place of this one, with the environment. Does not
// return when it started; when it cannot be started that is error 53 to the trap, and the
// call returns false when the trap answers skip.
bool StartSetupProgram();

// The directory that holds the running program's executable (a Linux path).
std::string ProgramDirectory();
// Where a file that comes with the suite's programs (a help file) is read from: the working
// directory when it holds the file, else the program's own directory (a build tree keeps the
// files beside the programs), else the suite's directory of an installed program
// (PREFIX/share/payroll-suite for a program in PREFIX/bin). The path is given as a DOS path
// for OpenFile; none when no such file exists in any of them.
std::optional<std::string> ProgramFile(std::string_view name);
// The suite's version, as every program's --version prints it after the program's name.
const char* SuiteVersion();
// Makes the Linux directory the working directory, against which DOS paths are resolved
// from then on; false, with the working directory unchanged, when that is not possible.
bool ChangeDirectory(std::string_view linuxPath);

}  // namespace platform
