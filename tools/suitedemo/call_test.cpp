// `suitedemo call` as tests outside the project use it: arguments in, NAME=VALUE lines and
// the exit status out.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/machine/command_test_support.h"

namespace fs = std::filesystem;

namespace {

using Outcome = platform::testing::CommandOutcome;

// Runs the built program through the shell, each test in a directory of its own, and judges it by
// exit status, standard output and the files it leaves there.
class SuitedemoCall : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("PAYROLL_BIN");
    // A fatal failure here keeps the test body from running, so the bodies can use PAYROLL_BIN
    // without checking it again.
    ASSERT_NE(bin, nullptr);
    program_ = std::string(bin) + "/suitedemo";
    // Process number and test name together keep tests that run in parallel out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("suitedemo-call-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process number can come round again, so leftovers of an earlier run are removed first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `suitedemo call` with the arguments (shell words) and the key script, headless on
  // the virtual clock; standard error is kept apart.
  Outcome Call(const std::string& arguments, const std::string& keys = "", const std::string& environment = "") {
    // The stream is a temporary that closes at the end of this statement, so the keys are on disk
    // before the shell reads them. Passing them through a file spares quoting; $(cat keys) does
    // drop trailing newlines.
    std::ofstream(dir_ / "keys") << keys;
    // The arguments go in unquoted so that the shell splits them, which is why cases with blanks
    // or "|" carry their own single quotes. The environment text follows the fixed settings and
    // can therefore override them.
    const std::string command = "cd '" + dir_.string() +
                                "' && PAYROLL_CONSOLE=headless PAYROLL_CLOCK=virtual PAYROLL_KEYS=\"$(cat keys)\" "
                                "PAYROLL_SCREEN_DUMP=dump.txt " + environment + " '" + program_ + "' call " +
                                arguments + " 2>stderr.txt";
    return platform::testing::RunCommand(command);
  }

  // A file that does not exist reads as the empty string, so a check for some text in it fails
  // rather than crashes.
  std::string File(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string program_;
  fs::path dir_;
};

// RunCall prints these six elements after each successful routine; they are all 0 unless an
// argument or the routine sets them.
const std::string kEditorState = "shared.65=0\nshared.66=0\nshared.67=0\nshared.68=0\nshared.69=0\nshared.70=0\n";

TEST_F(SuitedemoCall, PrintsReferenceArgumentsResultSharedElementsFieldsAndCursor) {
  // In the last case the field starts at column 5 and is 6 long. Three typed characters are
  // followed by three blanks, Enter comes back as key=13, and the cursor ends at column 11, just
  // past the field. The shared.66=1 given is still 1 afterwards, and shared.67 has become 1.
  struct Case {
    std::string arguments, keys, out;
  } cases[] = {
      {"BackspaceAt text=abcd p=3", "", "text=acd \np=2\n" + kEditorState + "cursor=1 1\n"},
      {"DeleteAt 'text=abc' p=2", "", "text=abc\np=2\nresult=ac \n" + kEditorState + "cursor=1 1\n"},
      {"NumberFieldText value=1.3 type=99 len=52", "",
       "value=1.3\ntype=99\nlen=52\nresult=    1:30\n" + kEditorState + "cursor=1 1\n"},
      {"SpinChoice 'options=ก|ข|ค' count=3 start=0 row=5 col=10", "<F10>",
       "options=ก|ข|ค\ncount=3\nstart=0\nrow=5\ncol=10\nkey=368\nframe=0\nresult=1\n" + kEditorState +
           "cursor=5 11\n"},
      {"EditField field=3 field.3.row=2 field.3.col=5 field.3.len=6 'field.3.text=      ' field.3.type=0 "
       "shared.66=1",
       "กิน<Enter>",
       "field=3\nkey=13\nchanged=1\nsound=0\n"
       "shared.65=0\nshared.66=1\nshared.67=1\nshared.68=0\nshared.69=0\nshared.70=0\n"
       "field.3.text=กิน   \ncursor=2 11\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Call(c.arguments, c.keys);
    EXPECT_EQ(o.status, 0) << c.arguments << "\n" << File("stderr.txt");
    EXPECT_EQ(o.out, c.out) << c.arguments;
  }
}

TEST_F(SuitedemoCall, RefusesBadArgumentsInOneLineWithStatus2) {
  // "\xe0" and "AB'" are separate literals because a hex escape takes in every hex digit that
  // follows, and would otherwise swallow the A and B.
  const std::string cases[] = {
      "",                                    // no routine
      "NoSuchRoutine",                       // unknown routine
      "BackspaceAt p",                       // not NAME=VALUE
      "BackspaceAt p=1 p=2",                 // given twice
      "BackspaceAt q=1",                     // a name the routine does not take
      "BackspaceAt p=abc",                   // not a number
      "BackspaceAt p=1E+40",                 // beyond single precision
      "NumberFieldText type=40000",          // beyond 16 bits
      "BackspaceAt 'text=\xe0" "AB'",         // malformed UTF-8
      "BackspaceAt text=é",                  // no TIS-620 byte
      "EditField field.71.text=x",           // no such field
      "EditField shared.71=1",               // no such element
      "DrawGridBox 'widths=10|x'",           // a list element that is no number
      "SpinChoice 'options=\xe0\xb8\x81|\xe0\xb8'",  // a list element cut short
  };
  for (const auto& arguments : cases) {
    const Outcome o = Call(arguments);
    EXPECT_EQ(o.status, 2) << arguments;
    EXPECT_EQ(o.out, "") << arguments;
    const std::string error = File("stderr.txt");
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << arguments << ": " << error;
  }
  // The key script is outside text too: malformed UTF-8 in it is never taken as other keys.
  const Outcome keys = Call("ChooseSaveAction", "\xe0" "AB<Enter>");
  // This refusal carries the name of the variable instead of the "suitedemo call:" prefix, and
  // counts bytes from 1: the stray 0xE0 is the first.
  EXPECT_EQ(keys.status, 2);
  EXPECT_EQ(keys.out, "");
  EXPECT_EQ(File("stderr.txt"), "PAYROLL_KEYS: malformed UTF-8 at byte 1\n");
}

TEST_F(SuitedemoCall, AKeyScriptThatRunsOutInsideTheRoutineEndsWithStatus3AndTheDump) {
  // The one key is used up while the choice still waits for another. Standard output stays empty
  // because RunCall writes it on status 0 alone, but the dump shows the screen at that moment.
  const Outcome o = Call("ChooseSaveAction", "<Right>");
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.out, "");
  const std::string dump = File("dump.txt");
  EXPECT_NE(dump.find("cursor "), std::string::npos);
  EXPECT_NE(dump.find("ต้องการ Save"), std::string::npos);
}

// The part of the output before the editor's elements: the arguments and the result.
std::string Arguments(const std::string& out) { return out.substr(0, out.find("shared.65=")); }

TEST_F(SuitedemoCall, ListRecordsOpensTheTableAsAnApplicationDoesAndReturnsThePickedKey) {
  const std::string inxtool = std::string(std::getenv("PAYROLL_BIN")) + "/inxtool";
  const std::string base = (dir_ / "T").string();
  ASSERT_EQ(std::system(("'" + inxtool + "' create '" + base + "' 5").c_str()), 0);
  for (const char* key : {"K0001", "K0002", "K0003"}) {
    ASSERT_EQ(std::system(("'" + inxtool + "' add '" + base + "' " + key + " >/dev/null").c_str()), 0);
  }
  std::ofstream(dir_ / "T.DAT", std::ios::binary) << "AAAAAfirst     BBBBBsecond    CCCCCthird     ";
  std::ofstream(dir_ / "T.XRF", std::ios::binary) << std::string("\x03\0\0\0\x01\0\0\0\x02\0\0\0", 12);
  const std::string arguments = "ListRecords base=T top=2 left=3 rows=5 language=1 heading=Code 'widths=5|10' count=2 "
                                "keylength=5";
  const std::string printed = "base=T\ntop=2\nleft=3\nrows=5\nlanguage=1\nheading=Code\nwidths=5|10\ncount=2\n"
                              "keylength=5\n";
  struct Case {
    std::string mode, keys, result;
  } const cases[] = {
      {"0", "<Enter>", "AAAAA"},
      {"0", "<Down><Enter>", "BBBBB"},
      {"0", "<Esc>", ""},
      {"1", "<Enter>", "CCCCC"},  // leaf record 1 is data record 3 by the cross-reference file
  };
  for (const auto& c : cases) {
    const Outcome o = Call(arguments + " mode=" + c.mode, c.keys);
    EXPECT_EQ(o.status, 0) << c.mode << c.keys << File("stderr.txt");
    EXPECT_EQ(Arguments(o.out), printed + "mode=" + c.mode + "\nresult=" + c.result + "\n") << c.mode << c.keys;
  }

  // The find prompt is the form's field 70: a text given there is cleared by the first Esc,
  // and the field is printed as the list left it.
  struct FindCase {
    std::string given, keys, result, after;
  } const finds[] = {
      {"K0002", "<Esc><Esc>", "", "     "},
      {"K0002", "<Esc><Enter>", "AAAAA", "     "},
      {"K0002", "<Enter>", "AAAAA", "K0002"},
      {"", "<F7>BBB<Enter><Enter>", "BBBBB", "BBB       "},
  };
  for (const auto& c : finds) {
    const Outcome o = Call(arguments + " mode=0 'field.70.text=" + c.given + "'", c.keys);
    EXPECT_EQ(o.status, 0) << c.keys << File("stderr.txt");
    EXPECT_EQ(Arguments(o.out), printed + "mode=0\nresult=" + c.result + "\n") << c.given << c.keys;
    EXPECT_NE(o.out.find("shared.70=0\nfield.70.text=" + c.after + "\ncursor="), std::string::npos)
        << c.given << c.keys << "\n" << o.out;
  }
  EXPECT_EQ(Call(arguments + " mode=0 field.70.text=K0002", "<Esc>").status, 3);  // the list is still open
}

TEST_F(SuitedemoCall, ShowHelpWithoutHelpFilesShowsTheErrorBoxForEachLanguageAndMakesNoFile) {
  // Two keys, one for the error box of each language.
  const Outcome o = Call("ShowHelp topic=Nothing language=1 number=1", "xy");
  EXPECT_EQ(o.status, 0) << File("stderr.txt");
  EXPECT_EQ(Arguments(o.out), "topic=Nothing\nlanguage=1\nnumber=1\n");
  EXPECT_FALSE(fs::exists(dir_ / "Nothing.EHp"));
  EXPECT_FALSE(fs::exists(dir_ / "Nothing.THp"));
  // With a single key the second box is left waiting, so the dump must name the second file,
  // Nothing.THp.
  EXPECT_EQ(Call("ShowHelp topic=Nothing language=1 number=1", "x").status, 3);
  EXPECT_NE(File("dump.txt").find("Nothing.THp"), std::string::npos) << File("dump.txt");
}

}  // namespace
