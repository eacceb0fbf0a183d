// The line printer "LPT1:": a byte stream to a file or to the standard input of a command
// started without a shell. The printer layer keeps the column counter and starts a new
// line by itself after `width` bytes on one line. In the raw format the bytes go out as
// they are sent; UTF-8 text and PDF are documents, made from the job's bytes when the job
// ends and delivered whole.
#include <algorithm>
#include <cctype>
#include <cerrno>

#include "codec/codec.h"
#include "platform/files/faults.h"
#include "platform/machine/failure.h"
#include "platform/machine/machine.h"
#include "platform/machine/rooms.h"
#include "platform/printer/printer.h"
#include "platform/printer/start.h"
#include "platform/printer/page_pdf.h"
#include "platform/printer/printed_page.h"
#include "platform/printer/printer_command.h"
#include "platform/files/replacing_file.h"
#include "platform/files/system_calls.h"

namespace platform {

using detail::Failure;
using detail::Sys;
using detail::Uninterrupted;

namespace {

struct FormatName {
  std::string_view name;
  PrintFormat format;
};
constexpr FormatName kFormats[] = {
    {"raw", PrintFormat::Raw}, {"utf8", PrintFormat::Utf8}, {"pdf", PrintFormat::Pdf}};

// A file destination's name ending chooses its format when the setting does not.
struct Ending {
  std::string_view suffix;
  PrintFormat format;
};
constexpr Ending kEndings[] = {{".pdf", PrintFormat::Pdf}, {".txt", PrintFormat::Utf8}};

// The printer's name, for fault injection and in a failure.
constexpr std::string_view kPrinterName = "LPT1";

struct Printer {
  int fd = -1;  // the raw file
  detail::PrinterCommand command;
  int width = 80;
  int column = 0;
  bool printed = false;  // the file destination was started in this run
  // For a command, the job's bytes, sent again whole when the command is started again.
  // For a document, the bytes it is made from: a command's job, or everything a file
  // destination received in this run (each job's end rewrites the file with it).
  std::string job;
  bool pending = false;  // the job holds bytes not yet delivered
  std::string subject;   // what a document says it is about
};

Printer& PrinterState() {
  static Printer printer;
  return printer;
}

std::string_view Where() { return detail::CurrentSettings().lpt1; }
bool ToCommand() { return !Where().empty() && Where()[0] == '|'; }
std::string FilePath() { return Where().empty() ? "LPT1.PRN" : std::string(Where()); }
bool QuietCommand() { return detail::CurrentSettings().console == ConsoleKind::Terminal; }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

PrintFormat Format() {
  const Settings& settings = detail::CurrentSettings();
  if (settings.printFormat) return *settings.printFormat;
  if (ToCommand()) return PrintFormat::Raw;
  for (const Ending& ending : kEndings) {
    if (EndsWith(settings.lpt1, ending.suffix)) return ending.format;
  }
  return PrintFormat::Raw;
}

Failure StartCommand() {
  return detail::StartCommand(detail::CommandWords(Where().substr(1)), QuietCommand(), PrinterState().command);
}

// The raw stream's destination, opened when the job's first bytes go out. A command
// started again receives the job so far first.
Failure OpenRaw() {
  Printer& p = PrinterState();
  if (ToCommand()) {
    if (p.command.Running()) return {};
    if (const Failure failure = StartCommand()) return failure;
    if (const Failure failure = detail::WriteAll(p.command.fd, p.job)) {
      detail::EndCommand(p.command);
      return failure;
    }
    return {};
  }
  if (p.fd >= 0) return {};
  // A Linux path, taken as it stands. The run's first print starts the file afresh; after
  // the job's end the output goes on at its end.
  const int start = p.printed ? O_APPEND : O_TRUNC;
  const std::string path = FilePath();
  p.fd = Uninterrupted([&] { return Sys().open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | start, 0666); });
  if (p.fd < 0) return detail::SystemFailure(errno, errno == ENOENT);
  p.printed = true;
  return {};
}

// A piece goes into the raw file whole or not at all: what a failing write left of it is
// cut off again, so that the piece sent again is not printed twice.
Failure AppendPiece(int fd, const std::string& bytes) {
  const off_t start = Sys().lseek(fd, 0, SEEK_END);
  const Failure failure = detail::WriteAll(fd, bytes);
  if (failure && start >= 0 && Uninterrupted([&] { return Sys().ftruncate(fd, start); }) == 0) {
    Sys().lseek(fd, start, SEEK_SET);
  }
  return failure;
}

Failure Deliver(const std::string& bytes) {
  Printer& p = PrinterState();
  if (Format() != PrintFormat::Raw) {
    p.job += bytes;
    p.pending = true;
    return {};
  }
  if (const Failure failure = OpenRaw()) return failure;
  if (!ToCommand()) return AppendPiece(p.fd, bytes);
  if (const Failure failure = detail::WriteAll(p.command.fd, bytes)) {
    detail::EndCommand(p.command);  // the next attempt starts it again
    return failure;
  }
  p.job += bytes;
  p.pending = true;
  return {};
}

Failure MakeDocument(std::string& document) {
  if (Format() == PrintFormat::Utf8) {
    document = detail::Utf8Page(PrinterState().job);
    return {};
  }
  const detail::DocumentInfo info{codec::ToUtf8(PrinterState().subject), detail::ProgramName(), Now()};
  return detail::RenderPdf(detail::LayOutPages(PrinterState().job), info, document);
}

// One attempt at ending the job: no failure when it was delivered.
Failure FinishJob() {
  Printer& p = PrinterState();
  if (!p.pending) return {};
  if (Format() == PrintFormat::Raw) {
    if (const Failure failure = OpenRaw()) return failure;  // a refused job goes out again whole
    return detail::EndCommand(p.command);
  }
  std::string document;
  if (const Failure failure = MakeDocument(document)) return failure;
  if (!ToCommand()) {
    detail::ReplacingFile file(FilePath());
    if (const Failure failure = file.Write(document)) return failure;
    return file.Commit();
  }
  if (const Failure failure = StartCommand()) return failure;
  if (const Failure failure = detail::WriteAll(p.command.fd, document)) {
    detail::EndCommand(p.command);
    return failure;
  }
  return detail::EndCommand(p.command);
}

// After the job's end, delivered or given up: a command's job is over, a file's document
// keeps the run's bytes for the next job.
void CloseJob() {
  Printer& p = PrinterState();
  if (p.fd >= 0) Sys().close(p.fd);
  p.fd = -1;
  if (p.command.Running()) detail::EndCommand(p.command);
  if (ToCommand()) p.job.clear();
  p.pending = false;
  p.column = 0;
}

// One piece of output, sent whole or failing before anything of it is counted.
bool SendPiece(std::string_view text, bool lineEnd) {
  return detail::Guarded("print", kPrinterName, [&]() -> Failure {
    if (const Failure fault = detail::InjectedFault(kPrinterName)) return fault;
    Printer& p = PrinterState();
    int column = p.column;
    std::string bytes;
    for (const char c : text) {
      if (p.width > 0 && column >= p.width && c != '\r' && c != '\n') {
        bytes += "\r\n";
        column = 0;
      }
      bytes += c;
      column = (c == '\r' || c == '\n') ? 0 : column + 1;
    }
    if (lineEnd) {
      bytes += "\r\n";
      column = 0;
    }
    if (const Failure failure = Deliver(bytes)) return failure;
    p.column = column;
    return {};
  });
}

}  // namespace

void SetPrinterWidth(int width) { PrinterState().width = width; }
void SetPrintSubject(std::string_view text) { PrinterState().subject = text; }
bool PrintText(std::string_view text) { return SendPiece(text, false); }
bool PrintLineEnd() { return SendPiece("", true); }
int PrinterColumn() { return PrinterState().column; }

bool EndPrintJob() {
  const bool delivered = detail::Guarded("print", kPrinterName, FinishJob);
  CloseJob();
  return delivered;
}

void ClosePrinter() { CloseJob(); }

namespace detail {

std::optional<PrintFormat> ParsePrintFormat(std::string_view name) {
  for (const FormatName& f : kFormats) {
    if (f.name == name) return f.format;
  }
  return std::nullopt;
}

void ResetPrinter() {
  ClosePrinter();
  PrinterState() = Printer{};
}

}  // namespace detail
}  // namespace platform
