// The machine the suite's programs run on: the DOS file system, the text screen of the
// display adapter, the keyboard, the speaker, the clock, the line printer, the process
// environment and the Thai display kit. Nothing outside this folder touches the operating
// system or the terminal.
//
// Failures follow the suite's error-trap model: an operation that fails hands its DOS
// error number to the trap in force (see TrapScope), which answers retry (the operation
// runs again), skip (the operation returns false and the caller goes on after it) or end
// (every file is closed and the program ends normally by throwing ProgramEnd).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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

// ---------------------------------------------------------------- DOS files

inline constexpr int kMaxChannel = 255;

// The Linux path of a DOS path text such as "..\MASTER\P!Pay.DAT": backslashes and slashes
// separate, relative to the working directory, each component matched exactly first and
// otherwise without regard to case; a component that does not exist keeps the name as
// written. Returns nullopt when a directory on the way does not exist.
std::optional<std::string> ResolvePath(std::string_view dosPath);

// Opens a file for shared random access with fixed records of `recordLength` bytes on the
// given channel (1..kMaxChannel). A missing file is created; a missing directory is 76; a
// name with a zero byte in it (a record never written, read as a name) is 64.
bool OpenFile(int channel, std::string_view dosPath, int recordLength);
// Whether a regular file of that name exists, matched as OpenFile matches it. Creates
// nothing; a name with a zero byte in it names no file. Only a look the system could not
// answer (a server that is away, an I/O error) goes to the trap, as "look for": retry looks
// again, skip answers no.
bool FileExists(std::string_view dosPath);
// The lowest channel that has no open file.
int FreeChannel();
bool IsOpen(int channel);
int RecordLength(int channel);

// Record k (from 1) into `image` (whose size is at most the record length). Beyond the end
// of the file the image is all zero bytes. Fails with 70 while another open file holds a
// lock on the region.
bool ReadRecord(int channel, std::int32_t recordNumber, std::span<std::uint8_t> image);
// Writes record k; the file grows as needed. Fails with 70 like ReadRecord.
bool WriteRecord(int channel, std::int32_t recordNumber, std::span<const std::uint8_t> image);
// File length in bytes (0 when the channel is not open).
std::int64_t FileLength(int channel);

// Whole-file lock and unlock, non-blocking: a conflict is error 70.
bool LockFile(int channel);
// A shared whole-file lock, for a channel that only reads several records in a row: other
// channels may read and take shared locks meanwhile, but not write or lock the whole file
// (error 70 for them). A write on the channel itself is refused with error 5 while it
// holds it. UnlockFile releases it.
bool LockFileShared(int channel);
bool UnlockFile(int channel);

// Closing is not an operation that can fail; closing a channel without a file does nothing.
void CloseFile(int channel);
void CloseAllFiles();
// Deletes a file (a missing file is error 53; a name with a zero byte in it, as for
// OpenFile and MakeDirectory, is 64).
bool DeleteFile(std::string_view dosPath);
// Gives a file a new name (DOS NAME ... AS ...), never over an existing file: a missing
// file is 53, an existing new name 58.
bool RenameFile(std::string_view dosPath, std::string_view newDosPath);
// Makes a directory and the missing ones above it (MKDIR); an existing one is fine.
bool MakeDirectory(std::string_view dosPath);

// What one workstation can tell about a directory that several are to share the suite's
// files in: whether byte-range locks work and conflict between two open files, the file
// system's kind, and the mount settings known to keep locks, reads or writes on this
// workstation. One line per finding; `fit` when nothing speaks against sharing.
struct ShareCheck {
  bool fit = false;
  std::vector<std::string> findings;
};
ShareCheck CheckShare(std::string_view directory);

// ---------------------------------------------------------------- text screen

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kTextMemorySize = kRows * kCols * 2;

// Page 0 of the text memory of the colour adapter (B800h) or the monochrome one (B000h):
// cell (r, c) at ((r-1)*80 + (c-1))*2, character byte then attribute byte. What is shown
// is the memory of the adapter chosen by the BIOS video mode.
std::uint8_t* TextMemory(bool monochrome);
// The BIOS data the routines read to choose an adapter: the video mode byte at 0040h:0049h
// (3 colour text, 7 monochrome) and the display controller port word at 0040h:0063h
// (3D4h colour, 3B4h monochrome). SetVideoMode keeps both consistent.
int BiosVideoMode();
int BiosCrtcPort();
void SetVideoMode(int mode);

// The current colour pair for text output: foreground 0-31 (16-31 blink), background 0-15
// (shown modulo 8). Out of range: error 5.
void Color(int foreground, int background);
std::uint8_t CurrentAttribute();
// Moves the cursor (1-based). Out of range: error 5.
void Locate(int row, int column);
int CursorRow();
int CursorColumn();
// Writes the bytes at the cursor in the current colour, one cell per byte; a line end
// moves to column 1 of the next row. Output past the bottom row scrolls the screen up.
void Print(std::string_view text, bool lineEnd = false);
// Blanks every cell in the current colour and homes the cursor.
void ClearScreen();
// BIOS video services 06h (scroll up) and 07h (scroll down) on a rectangle given in
// 0-based rows and columns; lines = 0 blanks the whole rectangle with `attribute`.
void VideoScroll(int service, int lines, int top, int left, int bottom, int right,
                 std::uint8_t attribute);

// The screen dump of the interface contract (52 lines of UTF-8).
std::string ScreenDumpText();
// The Unicode character that stands for a screen byte (ASCII, TIS-620, renderer table).
char32_t ScreenCharacter(std::uint8_t byte);
// Screen bytes as UTF-8 by the screen dump's table, one character per byte.
std::string DumpText(std::string_view bytes);

// ---------------------------------------------------------------- keyboard

// The next key without waiting: one byte, or a zero byte and the scan code; "" when none.
std::string InKey();
// Waits for the next key. With a headless script that ran out the program ends, status 3.
std::string WaitKey();
bool KeyWaiting();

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

// ---------------------------------------------------------------- printer "LPT1:"

// After `width` bytes on one line the printer layer starts a new line by itself.
void SetPrinterWidth(int width);
// What a document made of the print job (PDF) says it is about, in its metadata (TIS-620);
// none by default. The document's title is the page's own heading.
void SetPrintSubject(std::string_view text);
// One piece of output: the bytes as they are (TIS-620). Fails with a DOS error number.
bool PrintText(std::string_view text);
// A line end: CR LF.
bool PrintLineEnd();
// The printer's column counter: bytes sent since the last line end (0 at a line start).
int PrinterColumn();
// Ends the print job: the raw stream is closed, a document format (UTF-8 text, PDF) is made
// from the job and written whole (a file through a temporary file beside it, renamed when
// complete), a printer command is waited for. A destination that cannot be written, a
// full disk, a command that refuses the job (exit status not 0, error 25) or a missing
// font (25) go to the trap; retry delivers the whole job again. False when skipped. Output
// after it goes on at the end of the file (a document file is made again from everything
// printed in the run), or to the command started again.
bool EndPrintJob();
// Closes the printer stream without the trap, as the machine's shutdown does: the raw
// stream is closed (a printer command waited for), and a document job that was not ended
// by EndPrintJob is dropped, so that a run that stopped half way through its page leaves
// an earlier document as it was.
void ClosePrinter();

// ---------------------------------------------------------------- text output files

// A Linux file written in one pass beside the DOS files, such as a report's workings. The
// text goes to a temporary file beside it that takes the file's place only at Commit, so
// an output that is never committed (the program ended first) leaves the file as it was.
// Failures go to the trap: retry writes again, skip drops the text (Write) or leaves the
// file as it was (Commit).
class TextOutput {
 public:
  explicit TextOutput(std::string path);
  ~TextOutput();
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  bool Write(std::string_view text);
  bool Commit();

 private:
  struct File;
  std::unique_ptr<File> file_;
  std::string pending_;
};

// ---------------------------------------------------------------- workbook files

// One cell of a workbook row. A text is UTF-8. A number shows as it is (a month, a flag), a
// count with thousands separators, an amount with them and two decimals; the value is
// stored as given. With a formula ("=SUM(B2:B13)") the cell works its value out itself in
// the spreadsheet, and `value` is what it gives, stored beside it for readers that do not
// calculate. A value that is not a finite number cannot be stored as one and is shown as
// its text.
struct WorkbookCell {
  enum class Kind { Empty, Text, Number, Count, Amount };
  Kind kind = Kind::Empty;
  std::string text;
  double value = 0;
  std::string formula;
};

// A sheet: its name, and the texts of its first row, which stays in view while the rows
// below it scroll and, when `filtered`, carries a filter over all of them.
struct WorkbookSheet {
  std::string name;
  std::vector<std::string> header;
  bool filtered = false;
};

// A spreadsheet workbook (Office Open XML) written as a TextOutput is: it takes the file's
// place only at Commit, an output never committed leaves the file as it was, and a failure
// to write the file goes to the trap in the same way. The rows are added in order to the
// sheet begun last; each column is made wide enough for what it shows. The workbook's
// title and subject go in its document properties. What goes wrong while the workbook is
// being made (its scratch space is full, more rows than a sheet holds) goes to the trap at
// Commit, where retrying cannot mend it.
class WorkbookOutput {
 public:
  WorkbookOutput(std::string path, std::string_view title, std::string_view subject);
  ~WorkbookOutput();
  WorkbookOutput(const WorkbookOutput&) = delete;
  WorkbookOutput& operator=(const WorkbookOutput&) = delete;

  void BeginSheet(const WorkbookSheet& sheet);
  void AddRow(std::span<const WorkbookCell> cells);
  bool Commit();

 private:
  struct Book;
  std::unique_ptr<Book> book_;
};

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

// ---------------------------------------------------------------- Thai display kit

// The kit's initialisation (argument 1 by the report program).
void KitInit(int argument);
// Whether the resident Thai display driver answers; the terminal front end and the
// headless console both are the driver.
bool DriverPresent();
// Sets driver setting `number` to `value` and returns the previous value. Setting 2 starts
// at 0; with setting 2 at 0 every key reaches the program unchanged.
int DriverSetting(int number, int value);

// The kit's text-window operations, straight on the text memory chosen at KitInit (the
// monochrome adapter's in BIOS video mode 7). Frame styles: 0 blank cells, 1 single lines,
// 2 double lines, 3 double horizontal with single vertical lines (code page 437 box
// codes), 4 and 5 the Thai font's box codes 87h-9Fh (4 its single pieces 87h-8Ch, 5 its
// double pieces 92h-97h).
//
// OpenWindow takes 1-based rows and columns; KeepBlock, DrawFrame, BlankBlock and
// PaintRow take 0-based ones (row - 1, column - 1), as the kit's callers pass them.
inline constexpr int kWindowStackDepth = 16;

// Style and attribute of the frame the next OpenWindow draws (at the start style 1 in 07h;
// a style outside 0-5 is ignored).
void SetFrameStyle(int style);
void SetFrameColour(std::uint8_t attribute);
// Keeps the covered cells and the cursor on the window stack, draws the frame, blanks the
// inside in 07h and centres the title on the top edge in 70h. A rectangle that leaves the
// screen, is empty, or does not fit the keeping area (the stack is full) is refused: false,
// nothing drawn or kept.
bool OpenWindow(int top, int left, int bottom, int right, std::string_view title);
// Puts back the most recently kept rectangle, removes it from the stack and gives back the
// cursor kept with it (which becomes the cursor again); nothing when the stack is empty.
void CloseWindow(int& row, int& column);
// Keeps a rectangle for a later CloseWindow without drawing; false when refused as above.
bool KeepBlock(int top, int left, int bottom, int right);
// Draws a frame of the style round the rectangle's edge cells; cells off the screen are
// left out, and a style outside 0-5 or an empty rectangle draws nothing.
void DrawFrame(int top, int left, int bottom, int right, int style, std::uint8_t attribute);
// Fills the rectangle with blanks in 07h (clipped to the screen).
void BlankBlock(int top, int left, int bottom, int right);
// Sets the attribute bytes of the cells from `first` to `last` of the row (clipped).
void PaintRow(int row, int first, int last, std::uint8_t attribute);

}  // namespace platform
