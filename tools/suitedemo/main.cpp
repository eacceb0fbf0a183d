// suitedemo: a small data-entry program of the suite's kind on an employee table kept in
// the directory it is started from, and `suitedemo call`, which runs one library routine
// for tests from outside.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "tools/suitedemo/call.h"
#include "tools/suitedemo/demo_menu.h"

namespace {

// The adjacent literals join into one string, which is printed as it stands, so each line needs
// its own newline. The routine names, settings and exit statuses are written out by hand here and
// have to be kept in step with the code that implements them.
constexpr const char* kHelp =
    "Usage: suitedemo                                 the employee register\n"
    "       suitedemo call ROUTINE [NAME=VALUE ...]   one library routine, for tests\n"
    "       suitedemo --help | --version\n"
    "\n"
    "A small data-entry program on the employee table SUITEDEM.INX and SUITEDEM.DAT in the\n"
    "directory it is started from, made from the sample company's staff when missing: 1 the\n"
    "employee list with find (F7), 2 a new employee on the form, 3 the monthly hours grid,\n"
    "F1 help on every screen, Esc to leave. The help files (SuiteDemo.THp, SuiteDemo.EHp,\n"
    "ListData.THp, ListData.EHp) come from the working directory, else from beside the\n"
    "program, else from ../share/payroll-suite beside the program's directory.\n"
    "\n"
    "call runs the routine once with the arguments given and prints afterwards, as NAME=VALUE\n"
    "lines, its arguments passed by reference, its result, the editor's shared state and\n"
    "the cursor. The routines: PleaseWait DrawGridBox ShowCentredLabel ShowEscHint FlashNotice\n"
    "ChooseSaveAction SpinChoice EditField EditNumber NumberFieldText ShowField BackspaceAt\n"
    "DeleteAt InsertAt ToggleInsert ListRecords ShowHelp\n"
    "\n"
    "Settings (environment variables; a malformed PAYROLL_* value is exit status 2):\n"
    "  PAYROLL_CONSOLE      terminal | headless (default: terminal on a terminal)\n"
    "  PAYROLL_KEYS         headless key script, e.g. \"1<F7>\" or \"<Esc>\"\n"
    "  PAYROLL_SCREEN_DUMP  file that receives the screen when the program ends\n"
    "  PAYROLL_CLOCK        real | virtual (default: real; virtual is for tests)\n"
    "  PAYROLL_NOW          YYYY-MM-DD hh:mm:ss, the time the clock starts at\n"
    "  PAYROLL_FAULTS       injected failures NAME:CODE:COUNT[:SKIP],... (for tests)\n"
    "  PAYROLL_SOUND_LOG    file that every tone (\"tone FREQ TICKS\") and beep is appended to\n"
    "On a terminal it needs 80 x 25 cells and a UTF-8 locale (LC_ALL, LC_CTYPE or LANG).\n"
    "\n"
    "Exit status: 0 normal end, 1 the table cannot be opened or is not one of employee codes\n"
    "(call: the routine failed), 2 bad arguments or settings (call: an unknown routine or a\n"
    "malformed argument), 3 headless key script ran out.\n";

}  // namespace

// Sorts the command line by its first argument. Each accepted form returns from its own branch, so
// the order of the tests matters: what reaches the usage error is whatever no earlier branch took,
// and the demo itself starts only when no argument was given.
int main(int argc, char** argv) {
  // Tested with argc > 1 because call takes any number of arguments. The vector starts after the
  // word call: with argc 4 it holds two strings, the routine and one NAME=VALUE, and with call
  // alone it is empty, which leaves RunCall to deal with a missing routine.
  if (argc > 1 && std::string_view(argv[1]) == "call") {
    return suitedemo::RunCall(std::vector<std::string>(argv + 2, argv + argc));
  }
  // The count must be exactly 2, so --help followed by anything else falls through to the usage
  // error and status 2.
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("suitedemo %s\n", platform::SuiteVersion());
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "suitedemo: takes no arguments, or call ROUTINE NAME=VALUE ...\n");
    return 2;
  }
  // RunDemoProgram is handed over as a function, not called here, and the result of RunProgram
  // becomes the exit status.
  return platform::RunProgram(suitedemo::RunDemoProgram);
}
