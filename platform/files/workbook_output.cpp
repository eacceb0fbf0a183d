// Workbook files: the workbook is made by libxlsxwriter in a scratch file of the system's
// temporary directory, row by row as they come (its constant-memory mode, so that a large
// sheet does not stay in memory), and at Commit its bytes go to the path as a TextOutput's
// do, so that the file is written, replaced and its failures handled as every output file.
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "codec/codec.h"
#include "platform/machine/failure.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/files/system_calls.h"
#include "platform/thai/thai_marks.h"

namespace platform {
namespace {

// When the workbook was made, by the machine's clock (the start time a run is given
// included), as the PDF page has it, rather than the system's own time.
time_t Created() {
  const DateTime now = Now();
  tm local{};
  local.tm_year = now.year - 1900;
  local.tm_mon = now.month - 1;
  local.tm_mday = now.day;
  local.tm_hour = now.hour;
  local.tm_min = now.minute;
  local.tm_sec = now.second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

using Kind = WorkbookCell::Kind;

constexpr double kWidestColumn = 255;  // the widest column a sheet allows
constexpr double kCellMargin = 2;      // room beside the widest content of a column
constexpr double kFilterButton = 3;    // room for the filter's button in a header cell

// The display columns of a UTF-8 text: one for every character but the Thai vowel and
// tone marks, which stand on the letter before them.
double TextWidth(std::string_view text) {
  double width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const codec::Utf8Read read = codec::ReadUtf8(text.substr(at));
    at += std::max<std::size_t>(read.length, 1);
    const std::optional<std::uint8_t> byte = codec::Tis620Byte(read.character);
    if (!byte || !detail::Combines(*byte)) ++width;
  }
  return width;
}

// A number that cannot be stored as one, as its text.
std::string NumberText(double value) {
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// How wide a number shows: as stored, or with thousands separators and `decimals` places.
double NumberWidth(double value, bool grouped, int decimals) {
  if (!std::isfinite(value)) return static_cast<double>(NumberText(value).size());
  char text[400];
  const char* end = grouped ? std::to_chars(text, text + sizeof text, std::fabs(value),
                                            std::chars_format::fixed, decimals)
                                  .ptr
                            : std::to_chars(text, text + sizeof text, std::fabs(value)).ptr;
  const auto digits =
      static_cast<double>(std::find(static_cast<const char*>(text), end, '.') - text);
  const double separators = grouped ? std::floor((digits - 1) / 3) : 0;
  return static_cast<double>(end - text) + separators + (value < 0 ? 1 : 0);
}

double CellWidth(const WorkbookCell& cell) {
  switch (cell.kind) {
    case Kind::Empty:
      return 0;
    case Kind::Text:
      return TextWidth(cell.text);
    case Kind::Number:
      return NumberWidth(cell.value, false, 0);
    case Kind::Count:
      return NumberWidth(cell.value, true, 0);
    case Kind::Amount:
      return NumberWidth(cell.value, true, 2);
  }
  return 0;
}

// A failure of libxlsxwriter: the system's error behind it when there is one (a full
// scratch space is error 61), else a device error in the library's words.
detail::Failure WorkbookFailure(lxw_error error, int systemError) {
  return {systemError != 0 ? DosErrorFromErrno(systemError) : kDeviceIoError, systemError,
          lxw_strerror(error)};
}

}  // namespace

struct WorkbookOutput::Book {
  Book(std::string linuxPath, std::string_view bookTitle, std::string_view bookSubject)
      : path(linuxPath), title(bookTitle), subject(bookSubject), output(std::move(linuxPath)) {}

  void Start();
  void Note(lxw_error error);
  lxw_format* FormatOf(Kind kind) const;
  void Put(lxw_col_t column, const WorkbookCell& cell);
  void EndSheet();
  void Assemble();
  void Discard();

  std::string path;  // as the program gave it, for a failure
  std::string title, subject;
  std::string directory;  // the scratch space: the system's temporary directory
  std::string scratch;    // the scratch file the workbook is made in
  int scratchFd = -1;
  lxw_workbook* workbook = nullptr;
  lxw_format* headerFormat = nullptr;
  lxw_format* countFormat = nullptr;
  lxw_format* amountFormat = nullptr;
  lxw_worksheet* sheet = nullptr;  // the sheet begun last
  bool filtered = false;
  lxw_row_t row = 0;           // the next row of the sheet
  std::vector<double> widths;  // of the sheet's columns
  detail::Failure failure;     // the first thing that went wrong in making the workbook
  bool assembled = false;
  bool written = false;  // the bytes are handed to the output
  std::string bytes;
  TextOutput output;
};

void WorkbookOutput::Book::Start() {
  directory = GetEnv("TMPDIR").value_or("");
  if (directory.empty()) directory = "/tmp";
  scratch = directory + "/payroll-workbook-XXXXXX";
  scratchFd = ::mkstemp(scratch.data());
  if (scratchFd < 0) {
    failure = detail::SystemFailure(errno, errno == ENOENT);
    scratch.clear();
    return;
  }
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = directory.data();
  workbook = workbook_new_opt(scratch.c_str(), &options);
  if (workbook == nullptr) {
    failure = WorkbookFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, 0);
    return;
  }
  lxw_doc_properties properties{};
  properties.title = title.data();
  properties.subject = subject.data();
  properties.created = Created();
  Note(workbook_set_properties(workbook, &properties));
  headerFormat = workbook_add_format(workbook);
  format_set_bold(headerFormat);
  countFormat = workbook_add_format(workbook);
  format_set_num_format(countFormat, "#,##0");
  amountFormat = workbook_add_format(workbook);
  format_set_num_format(amountFormat, "#,##0.00");
}

void WorkbookOutput::Book::Note(lxw_error error) {
  if (error != LXW_NO_ERROR && !failure) failure = WorkbookFailure(error, 0);
}

lxw_format* WorkbookOutput::Book::FormatOf(Kind kind) const {
  return kind == Kind::Count ? countFormat : kind == Kind::Amount ? amountFormat : nullptr;
}

void WorkbookOutput::Book::Put(lxw_col_t column, const WorkbookCell& cell) {
  if (cell.kind == Kind::Empty) return;
  if (cell.kind == Kind::Text) {
    Note(worksheet_write_string(sheet, row, column, cell.text.c_str(), nullptr));
  } else if (!std::isfinite(cell.value)) {
    Note(cell.formula.empty()
             ? worksheet_write_string(sheet, row, column, NumberText(cell.value).c_str(), nullptr)
             : worksheet_write_formula(sheet, row, column, cell.formula.c_str(),
                                       FormatOf(cell.kind)));
  } else if (cell.formula.empty()) {
    Note(worksheet_write_number(sheet, row, column, cell.value, FormatOf(cell.kind)));
  } else {
    Note(worksheet_write_formula_num(sheet, row, column, cell.formula.c_str(), FormatOf(cell.kind),
                                     cell.value));
  }
  if (column >= widths.size()) widths.resize(column + 1, 0);
  widths[column] = std::max(widths[column], CellWidth(cell));
}

void WorkbookOutput::Book::EndSheet() {
  if (sheet == nullptr) return;
  worksheet_freeze_panes(sheet, 1, 0);
  if (filtered && !widths.empty()) {
    Note(worksheet_autofilter(sheet, 0, 0, row - 1, static_cast<lxw_col_t>(widths.size() - 1)));
  }
  for (std::size_t c = 0; c < widths.size(); ++c) {
    const auto column = static_cast<lxw_col_t>(c);
    Note(worksheet_set_column(sheet, column, column,
                              std::min(kWidestColumn, widths[c] + kCellMargin), nullptr));
  }
  sheet = nullptr;
}

void WorkbookOutput::Book::Assemble() {
  assembled = true;
  if (failure) return;
  EndSheet();
  errno = 0;
  const lxw_error closed = workbook_close(workbook);
  workbook = nullptr;
  if (closed != LXW_NO_ERROR) {
    failure = WorkbookFailure(closed, errno);
    return;
  }
  struct stat st {};
  if (detail::Sys().fstat(scratchFd, &st) != 0) {
    failure = detail::SystemFailure(errno);
    return;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = detail::Uninterrupted([&] {
      return detail::Sys().pread(scratchFd, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(done));
    });
    if (n <= 0) {
      failure =
          n < 0 ? detail::SystemFailure(errno)
                : detail::Failure(kDeviceIoError, 0, "the workbook's scratch file was cut short");
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void WorkbookOutput::Book::Discard() {
  if (workbook != nullptr) lxw_workbook_free(workbook);
  workbook = nullptr;
  if (scratchFd >= 0) detail::Sys().close(scratchFd);
  if (!scratch.empty()) detail::Sys().unlink(scratch.c_str());
  scratchFd = -1;
  scratch.clear();
}

WorkbookOutput::WorkbookOutput(std::string path, std::string_view title, std::string_view subject)
    : book_(std::make_unique<Book>(std::move(path), title, subject)) {
  book_->Start();
}

WorkbookOutput::~WorkbookOutput() { book_->Discard(); }

void WorkbookOutput::BeginSheet(const WorkbookSheet& layout) {
  Book& b = *book_;
  b.EndSheet();
  if (b.failure || b.assembled) return;
  b.sheet = workbook_add_worksheet(b.workbook, layout.name.c_str());
  if (b.sheet == nullptr) {
    b.failure = WorkbookFailure(LXW_ERROR_CREATING_TMPFILE, errno);
    return;
  }
  b.filtered = layout.filtered;
  b.widths.assign(layout.header.size(), 0);
  for (std::size_t c = 0; c < layout.header.size(); ++c) {
    const auto column = static_cast<lxw_col_t>(c);
    b.Note(worksheet_write_string(b.sheet, 0, column, layout.header[c].c_str(), b.headerFormat));
    b.widths[c] = TextWidth(layout.header[c]) + (layout.filtered ? kFilterButton : 0);
  }
  b.row = 1;
}

void WorkbookOutput::AddRow(std::span<const WorkbookCell> cells) {
  Book& b = *book_;
  if (b.sheet == nullptr || b.failure) return;
  for (std::size_t c = 0; c < cells.size(); ++c) b.Put(static_cast<lxw_col_t>(c), cells[c]);
  ++b.row;
}

bool WorkbookOutput::Commit() {
  Book& b = *book_;
  if (!b.assembled) {
    b.Assemble();
    b.Discard();
  }
  // What went wrong in making the workbook stays wrong however often it is tried.
  if (b.failure) return detail::Guarded("write", b.path, [&] { return b.failure; });
  if (!b.written) {
    if (!b.output.Write(b.bytes)) return false;
    b.written = true;
    b.bytes = std::string();
  }
  return b.output.Commit();
}

}  // namespace platform
