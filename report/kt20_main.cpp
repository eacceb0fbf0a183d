// kt20: the yearly wage statement for the Workmen's Compensation Fund (form กท.20).
#include <cstdio>
#include <cstring>

#include "platform/machine/machine.h"
#include "report/startup.h"

namespace {

// Turns the command line into an exit status: a lone --help or --version is answered on standard
// output with 0, other arguments are refused with 2, and a bare start hands control to the program
// runner with the report as its body. Settings come in through the environment variables listed in
// the text, so the text has to change along with them. The hex escapes spell the form's Thai
// letters in UTF-8; the dot after the last one ends it, where a hex digit would be taken as part
// of the escape.
constexpr const char* kHelp =
    "Usage: kt20 [--help | --version]\n"
    "Prints the yearly wage statement (form \xE0\xB8\x81\xE0\xB8\x97.20) of the open payroll period.\n"
    "Run it from the suite's working directory (the master files are in ..\\MASTER\\).\n"
    "\n"
    "Settings (environment variables):\n"
    "  PAYROLL_CONSOLE      terminal | headless (default: terminal on a terminal)\n"
    "  PAYROLL_KEYS         headless key script, e.g. \"Y\" or \"<Esc>\"\n"
    "  PAYROLL_SCREEN_DUMP  file that receives the screen when the program ends\n"
    "  PAYROLL_CLOCK        real | virtual (default: real; virtual is for tests)\n"
    "  PAYROLL_NOW          YYYY-MM-DD hh:mm:ss, the time the clock starts at\n"
    "  PAYROLL_LPT1         printer destination: a file, or |command (default LPT1.PRN)\n"
    "  PAYROLL_PRINT_FORMAT raw | utf8 | pdf (default: pdf for a file ending in .pdf,\n"
    "                       utf8 for one ending in .txt, else raw)\n"
    "  PAYROLL_WORKSHEET    file that also receives the per-employee workings: a workbook\n"
    "                       for a file ending in .xlsx, else CSV\n"
    "  PAYROLL_SETUP        the set-up program started when no period is open (default:\n"
    "                       QUORIN.EXE in the working directory, then quorin on PATH)\n"
    "  PAYROLL_FAULTS       injected failures NAME:CODE:COUNT[:SKIP],... (for tests)\n"
    "  PAYROLL_SOUND_LOG    file that every tone (\"tone FREQ TICKS\") and beep is appended to\n"
    "  ZEB                  the suite's context block\n"
    "\n"
    "On a terminal it needs 80 x 25 cells (a smaller window shows what is needed and waits)\n"
    "and a UTF-8 locale (LC_ALL, LC_CTYPE or LANG, e.g. th_TH.UTF-8). After a failure the\n"
    "operator gave up on, one line on standard error names the operation, the file and the\n"
    "system's reason.\n"
    "\n"
    "Exit status: 0 normal end (also after the operator gave up at the error prompt),\n"
    "2 bad arguments or settings, 3 headless key script ran out; after the hand-over to the\n"
    "set-up program, that program's own.\n";

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is required, so "kt20 --help x" falls through to the refusal below.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kt20 %s\n", platform::SuiteVersion());
    return 0;
  }
  // Reached by a misspelt option as well as by extra words; the message goes to standard error, so
  // redirected standard output stays empty.
  if (argc > 1) {
    std::fprintf(stderr, "kt20: takes no arguments (see kt20 --help)\n");
    return 2;
  }
  // The runner's result is the exit status, so the statuses the help text promises beyond 0 and 2
  // for arguments have to come from there.
  return platform::RunProgram(report::RunReportProgram);
}
