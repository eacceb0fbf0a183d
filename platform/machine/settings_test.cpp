/*
 * Tests the path from PAYROLL_* variables to Settings, and from there to a whole program run with
 * its exit status and output files. A ScopedEnv sets up the variables of a case;
 * SettingsFromEnvironment or RunProgram then reads them, and the files are examined after the run
 * has ended. The environment is shared by the whole process, so a ScopedEnv has to stay alive
 * until the call that reads it is over. The clock test fills in Settings directly and calls Start
 * and Stop itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer.h"
#include "platform/screen/screen.h"

namespace {

// Holds borrowed pointers. The texts need to last only until setenv has run, because setenv copies
// them.
struct Env {
  const char* name;
  const char* value;
};

// Sets the given variables for one case and clears every platform variable afterwards.
class ScopedEnv {
 public:
  explicit ScopedEnv(std::initializer_list<Env> vars) {
    // Clearing first keeps variables inherited from the shell, or left by an earlier case, from
    // changing the result.
    Clear();
    for (const auto& v : vars) ::setenv(v.name, v.value, 1);
  }
  ~ScopedEnv() { Clear(); }

 private:
  static void Clear() {
    // A platform variable missing from this list would leak from one case into the next, so a new
    // setting needs its name added here.
    for (const char* n : {"PAYROLL_CONSOLE", "PAYROLL_KEYS", "PAYROLL_SCREEN_DUMP", "PAYROLL_CLOCK",
                          "PAYROLL_NOW", "PAYROLL_LPT1", "PAYROLL_SETUP", "PAYROLL_FAULTS",
                          "PAYROLL_SOUND_LOG", "PAYROLL_PRINT_FORMAT", "PAYROLL_WORKSHEET"}) {
      ::unsetenv(n);
    }
  }
};

// Only the console is fixed, because its default depends on whether the test runs at a terminal.
// The real clock expected here comes from the environment reader; a default Settings would have
// the virtual one.
TEST(Settings, DefaultsAreTheRealClockAndTheWorkingDirectoryPrinter) {
  ScopedEnv env({{"PAYROLL_CONSOLE", "headless"}});
  const auto s = platform::SettingsFromEnvironment(nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->console, platform::ConsoleKind::Headless);
  EXPECT_EQ(s->clock, platform::ClockKind::Real);
  EXPECT_EQ(s->lpt1, "LPT1.PRN");
  EXPECT_FALSE(s->now);
  EXPECT_FALSE(s->printFormat);
  EXPECT_EQ(s->worksheet, "");
}

TEST(Settings, ValuesAreRead) {
  ScopedEnv env({{"PAYROLL_CONSOLE", "headless"},
                 {"PAYROLL_CLOCK", "virtual"},
                 {"PAYROLL_NOW", "2011-02-28 23:59:58"},
                 {"PAYROLL_LPT1", "|cat"},
                 {"PAYROLL_FAULTS", "P!MperY.DAT:70:3:1"},
                 {"PAYROLL_PRINT_FORMAT", "pdf"},
                 {"PAYROLL_WORKSHEET", "kt20.csv"}});
  const auto s = platform::SettingsFromEnvironment(nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->printFormat, platform::PrintFormat::Pdf);
  EXPECT_EQ(s->worksheet, "kt20.csv");
  EXPECT_EQ(s->clock, platform::ClockKind::Virtual);
  ASSERT_TRUE(s->now);
  EXPECT_EQ(s->now->day, 28);
  EXPECT_EQ(s->now->second, 58);
  EXPECT_EQ(s->lpt1, "|cat");
}

// The dates cover a day that does not exist (2011 is no leap year), a month 13 and a text that is
// no date. "PDF" is refused because format names are compared with regard to case.
TEST(Settings, MalformedValuesGiveAMessageNamingTheVariable) {
  struct Case {
    Env env;
    const char* variable;
  } cases[] = {
      {{"PAYROLL_CONSOLE", "tty"}, "PAYROLL_CONSOLE"},
      {{"PAYROLL_CLOCK", "fast"}, "PAYROLL_CLOCK"},
      {{"PAYROLL_NOW", "2011-02-29 10:00:00"}, "PAYROLL_NOW"},
      {{"PAYROLL_NOW", "2011-13-01 10:00:00"}, "PAYROLL_NOW"},
      {{"PAYROLL_NOW", "yesterday"}, "PAYROLL_NOW"},
      {{"PAYROLL_KEYS", "<Nope>"}, "PAYROLL_KEYS"},
      {{"PAYROLL_FAULTS", "A.DAT:70"}, "PAYROLL_FAULTS"},
      {{"PAYROLL_FAULTS", "A.DAT:x:1"}, "PAYROLL_FAULTS"},
      {{"PAYROLL_FAULTS", "A\xff.DAT:70:1"}, "PAYROLL_FAULTS"},              // not UTF-8
      {{"PAYROLL_FAULTS", "A.DAT:70:1,\xe0\xb8"}, "PAYROLL_FAULTS"},        // a cut-off character
      {{"PAYROLL_FAULTS", "\xc0\xae.DAT:70:1"}, "PAYROLL_FAULTS"},          // an overlong form
      {{"PAYROLL_FAULTS", "caf\xc3\xa9.DAT:70:1"}, "PAYROLL_FAULTS"},       // TIS-620 has no U+00E9
      {{"PAYROLL_LPT1", "|"}, "PAYROLL_LPT1"},
      {{"PAYROLL_PRINT_FORMAT", "PDF"}, "PAYROLL_PRINT_FORMAT"},
      {{"PAYROLL_PRINT_FORMAT", "text"}, "PAYROLL_PRINT_FORMAT"},
  };
  for (const auto& c : cases) {
    // The case's own variable comes last and setenv overwrites, so a PAYROLL_CONSOLE case replaces
    // "headless" with its bad value.
    ScopedEnv env({{"PAYROLL_CONSOLE", "headless"}, c.env});
    std::string error;
    EXPECT_FALSE(platform::SettingsFromEnvironment(&error)) << c.env.name << "=" << c.env.value;
    EXPECT_NE(error.find(c.variable), std::string::npos) << error;
    // The message has to stay on one line, so it may hold no line break of its own.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Runs a program body on the machine as the environment sets it up, which must refuse to
// start: status 2, the body never run, one line on standard error naming the variable.
// Gives that line.
std::string RefusedStart(const std::string& variable) {
  // Set by the body, so that a body that ran by mistake is noticed even if the status happened to
  // be 2.
  bool ran = false;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(platform::RunProgram([&] {
              ran = true;
              return 0;
            }),
            2);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ran);
  EXPECT_NE(message.find(variable), std::string::npos) << message;
  // The first line break must be the last character, which allows exactly one line. An empty
  // message would slip through, since npos equals 0 - 1 in the unsigned size, but the search for
  // the variable above rejects it.
  EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
  return message;
}

// A file name in the fault list is matched against the program's own names, which are
// TIS-620: it is read as UTF-8 of characters TIS-620 has, like the key script, and the
// message names the first byte that is not.
TEST(Lifetime, AFaultNameThatIsNoTis620TextEndsTheStartWithStatus2) {
  // Byte positions count from 1: in "A\xff" the bad byte is number 2, and in "caf\xc3\xa9" the
  // letters take 1 to 3, so the two-byte character starts at 4.
  struct Case {
    const char* faults;
    const char* reason;
  } cases[] = {
      {"A\xff.DAT:70:1", "malformed UTF-8 at byte 2"},
      {"caf\xc3\xa9.DAT:70:1", "U+00E9 at byte 4 has no TIS-620 byte"},
  };
  for (const auto& c : cases) {
    ScopedEnv env({{"PAYROLL_CONSOLE", "headless"}, {"PAYROLL_FAULTS", c.faults}});
    const std::string message = RefusedStart("PAYROLL_FAULTS");
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  // The accepted counterpart: three Thai characters of three UTF-8 bytes each, all with a TIS-620
  // byte. The console is left unset, which is valid with or without a terminal.
  ScopedEnv thai({{"PAYROLL_FAULTS", "\xe0\xb8\x82\xe0\xb9\x89\xe0\xb8\xad.DAT:70:1"}});  // u8"ข้อ.DAT"
  EXPECT_TRUE(platform::SettingsFromEnvironment(nullptr));
}

// The output files are Linux paths, not texts of the system: whatever bytes they hold,
// UTF-8 or not, name the file that is written.
TEST(Lifetime, OutputPathsKeepAnyBytes) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("paths-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Each name holds bytes that are not valid UTF-8. The dump's name also mixes a broken sequence
  // with a whole Thai character, so a conversion that repaired or dropped only the bad part would
  // still change the path.
  const std::string lpt1 = (dir / "lpt\xff\xfe.prn").string();
  const std::string dump = (dir / "dump-\xc3(\xe0\xb8\x81.txt").string();
  const std::string worksheet = (dir / "ws\x80.csv").string();
  const std::string sounds = (dir / "tones\xa0.log").string();
  ScopedEnv env({{"PAYROLL_CONSOLE", "headless"},
                 {"PAYROLL_SOUND_LOG", sounds.c_str()},
                 {"PAYROLL_LPT1", lpt1.c_str()},
                 {"PAYROLL_SCREEN_DUMP", dump.c_str()},
                 {"PAYROLL_WORKSHEET", worksheet.c_str()}});
  const auto s = platform::SettingsFromEnvironment(nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->lpt1, lpt1);
  EXPECT_EQ(s->screenDump, dump);
  EXPECT_EQ(s->worksheet, worksheet);
  EXPECT_EQ(s->soundLog, sounds);
  // The run reads the same environment again, so the paths pass through the whole machine and not
  // just the settings. Status 0 also proves that the worksheet was written and committed.
  EXPECT_EQ(platform::RunProgram([] {
              platform::Beep();
              platform::Print("shown");
              platform::PrintText("printed");
              platform::PrintLineEnd();
              platform::EndPrintJob();
              platform::TextOutput rows(platform::ActiveSettings().worksheet);  // as the report writes it
              // Without Commit the text would stay in the temporary file and the worksheet path
              // would not exist.
              return rows.Write("row\r\n") && rows.Commit() ? 0 : 1;
            }),
            0);
  std::ifstream printed(lpt1, std::ios::binary);
  std::stringstream bytes;
  bytes << printed.rdbuf();
  // Read in binary mode to see the CR LF that PrintLineEnd sends after the text.
  EXPECT_EQ(bytes.str(), "printed\r\n");
  std::ifstream shown(dump);
  std::string line;
  std::getline(shown, line);
  EXPECT_EQ(line.substr(0, 5), "shown");
  std::ifstream tones(sounds);
  std::getline(tones, line);
  EXPECT_EQ(line, "beep");
  std::ifstream rows(worksheet);
  std::getline(rows, line);
  // getline removes the LF only, so the CR of the row's line end is still there.
  EXPECT_EQ(line, "row\r");
  std::filesystem::remove_all(dir);
}

TEST(Lifetime, TheScreenIsDumpedHoweverTheProgramEnds) {
  const std::string dump =
      (std::filesystem::temp_directory_path() / ("dump-" + std::to_string(::getpid()))).string();
  ScopedEnv env({{"PAYROLL_CONSOLE", "headless"}, {"PAYROLL_SCREEN_DUMP", dump.c_str()}});
  // Deletes the dump after reading it, so the second check cannot pass on the file that the first
  // run left.
  auto firstLine = [&] {
    std::ifstream in(dump);
    std::string line;
    std::getline(in, line);
    std::filesystem::remove(dump);
    return line.substr(0, 4);
  };
  // No key script is set, so WaitKey finds no key and ends the program with status 3 instead of
  // reaching the `return 0`.
  EXPECT_EQ(platform::RunProgram([] {
              platform::Print("wait");
              platform::WaitKey();
              return 0;
            }),
            3);
  EXPECT_EQ(firstLine(), "wait");
  // An exception other than ProgramEnd passes through RunProgram to the caller, but the dump must
  // have been written on the way out.
  EXPECT_THROW(platform::RunProgram([]() -> int {
                 platform::Print("fail");
                 throw std::runtime_error("a fault of the program");
               }),
               std::runtime_error);
  EXPECT_EQ(firstLine(), "fail");
}

// The file already holds one "beep", which must survive because the log is opened for appending.
// The tone and the beep before WaitKey follow it. The 900 hertz tone comes after the point where
// the script runs out, so it must not appear.
TEST(Lifetime, TheSoundLogIsCompleteWhenTheKeyScriptRunsOut) {
  const std::string log =
      (std::filesystem::temp_directory_path() / ("sounds-" + std::to_string(::getpid()))).string();
  { std::ofstream(log) << "beep\n"; }
  ScopedEnv env({{"PAYROLL_CONSOLE", "headless"}, {"PAYROLL_SOUND_LOG", log.c_str()}});
  EXPECT_EQ(platform::RunProgram([] {
              platform::Sound(3000, 0.1);
              platform::Beep();
              platform::WaitKey();
              platform::Sound(900, 0.5);
              return 0;
            }),
            3);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "beep\ntone 3000 0.1\nbeep\n");
  std::filesystem::remove(log);
}

TEST(Lifetime, ASoundLogThatCannotBeOpenedEndsTheStartWithStatus2) {
  ScopedEnv env({{"PAYROLL_CONSOLE", "headless"},
                 {"PAYROLL_SOUND_LOG", "/nonexistent-directory/sounds.log"}});
  // The directory is missing, and creating the log file does not create directories, so opening it
  // fails.
  RefusedStart("PAYROLL_SOUND_LOG");
}

// Starts one second before midnight at 86399. Waiting 1.5 seconds gives 86400.5, which wraps to
// 0.5 on the next day, here also a new month and year. A tone of 18.2 ticks at 18.2 ticks a second
// adds exactly one second, giving 1.5.
TEST(Clock, VirtualTimeAdvancesOnlyByWaitsAndCrossesMidnight) {
  platform::Settings s;
  s.console = platform::ConsoleKind::Headless;
  s.clock = platform::ClockKind::Virtual;
  s.now = platform::DateTime{2010, 12, 31, 23, 59, 59};
  ASSERT_TRUE(platform::Start(s));
  EXPECT_DOUBLE_EQ(platform::Timer(), 86399.0);
  // Read a second time to show that asking for the time does not advance it.
  EXPECT_DOUBLE_EQ(platform::Timer(), 86399.0);
  platform::Idle(1.5);
  EXPECT_DOUBLE_EQ(platform::Timer(), 0.5);
  const auto now = platform::Now();
  EXPECT_EQ(now.year, 2011);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  platform::Sound(440, 18.2);
  EXPECT_DOUBLE_EQ(platform::Timer(), 1.5);
  // Only Sound leaves an entry in the log; the wait by Idle leaves none.
  ASSERT_EQ(platform::ToneLog().size(), 1u);
  EXPECT_EQ(platform::ToneLog()[0].frequency, 440);
  platform::Stop();
}

}  // namespace
