// mkpayroll: writes a sample company in the suite's file layouts.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "tools/mkpayroll/company_directories.h"
#include "tools/mkpayroll/sample_company.h"

namespace {

constexpr const char* kUsage =
    "usage: mkpayroll DIR [--employees N] [--period MM-YYYY] [--seed S]\n";
constexpr const char* kHelp =
    "Usage: mkpayroll DIR [--employees N] [--period MM-YYYY] [--seed S]\n"
    "       mkpayroll --help | --version\n"
    "\n"
    "Writes a sample company in the suite's file layouts under DIR: DIR/MASTER/ with the\n"
    "master files, DIR/Y2554M12/ with the period system file that names the open period,\n"
    "the open period's own directory when it is another one, and an empty working directory\n"
    "DIR/PROG/ from which kt20 is run. Files already there are written over. The data are\n"
    "varied: Thai names, employees who joined or left during the year, a deleted employee,\n"
    "several pay groups, pay above and below the wage ceiling, pay runs of the open month\n"
    "and a few records never written.\n"
    "\n"
    "  --employees N     the number of employees, 0 to 1000000 (default 40)\n"
    "  --period MM-YYYY  the open period, the year in the Buddhist era (default 12-2554)\n"
    "  --seed S          the seed of the made-up data; one seed always writes the same bytes\n"
    "                    (default 1)\n"
    "\n"
    "Exit status: 0 written, 1 a file could not be written, 2 bad arguments.\n"
    "It reads none of the suite's PAYROLL_* settings.\n";
// The help text and the refusal message spell this number out, so they have to change with it.
constexpr int kMostEmployees = 1'000'000;

// The whole text must be one number in Number's range. "12x" stops before the "x" and is refused,
// as are an empty text, a leading "+" and a number too large for the type.
template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

int BadArguments(const std::string& message) {
  std::fprintf(stderr, "mkpayroll: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  mkpayroll::CompanyOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option given last has no value and falls through to the refusal of unexpected arguments,
    // since a name with "--" is not taken for the directory either.
    const bool hasValue = i + 1 < argc;
    if (arg == "--help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("mkpayroll %s\n", platform::SuiteVersion());
      return 0;
    }
    if (arg == "--employees" && hasValue) {
      // Stepping i takes the value out of the loop, so it is not read again as an argument.
      if (!ParseNumber(argv[++i], options.employees) || options.employees < 0 ||
          options.employees > kMostEmployees) {
        return BadArguments("--employees takes a number from 0 to 1000000");
      }
    } else if (arg == "--period" && hasValue) {
      options.period = argv[++i];
      // Checked here because WriteSampleCompany cuts the month and year out by position.
      if (!mkpayroll::IsPeriod(options.period)) return BadArguments("--period takes MM-YYYY");
    } else if (arg == "--seed" && hasValue) {
      if (!ParseNumber(argv[++i], options.seed)) return BadArguments("--seed takes a number");
    } else if (!arg.starts_with("--") && dir.empty()) {
      // Only the first plain argument is the directory; a second one is refused below.
      dir = arg;
    } else {
      return BadArguments("unexpected argument " + std::string(arg));
    }
  }
  if (dir.empty()) return BadArguments("no directory given");

  platform::Settings settings;
  settings.console = platform::ConsoleKind::Headless;
  if (!platform::Start(settings)) return 1;
  int status = 0;
  {
    // The first trapped error ends the run. EndProgram leaves by the ProgramEnd caught below, so
    // the lambda returns no answer. The enclosing block takes the trap away before platform::Stop.
    platform::TrapScope trap([&](int code) -> platform::TrapAnswer {
      std::fprintf(stderr, "mkpayroll: writing the company under %s failed with DOS error %d\n",
                   dir.c_str(), code);
      platform::EndProgram(1);
    });
    try {
      // Comes first because the files are opened inside these directories. Its result can go
      // unread: the trap here never answers skip.
      mkpayroll::MakeCompanyDirectories(dir, options);
      // File names are joined straight onto this path, so it must end in a slash: "C" becomes
      // "C/", and "C/" stays. dir is not empty by now, so back() is valid.
      mkpayroll::WriteSampleCompany(dir.back() == '/' ? dir : dir + "/", options);
    } catch (const platform::ProgramEnd& end) {
      // Carries the status given to EndProgram past platform::Stop, which still has to run.
      status = end.status;
    }
  }
  platform::Stop();
  return status;
}
