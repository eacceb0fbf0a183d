// The DOS files, as the suite's programs use them: paths in DOS form, numbered channels
// with fixed-length records, record and file locks, deleting, renaming and making
// directories, whether a directory is fit to be shared by several workstations, and text
// files and spreadsheet workbooks written in one pass beside them. Failures go to the
// machine's error trap (platform/machine/machine.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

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

}  // namespace platform
