// The line printer "LPT1:": the bytes a program prints, the line width and column, and
// the end of a print job, at which the job reaches its destination (a file or a printer
// command) as the bytes sent, as UTF-8 text or as a PDF page laid out as a line printer
// lays the bytes out (PAYROLL_LPT1, PAYROLL_PRINT_FORMAT).
#pragma once

#include <string_view>

namespace platform {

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

}  // namespace platform
