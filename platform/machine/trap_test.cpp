/*
 * Follows failures from where they arise to the trap in force, and checks what each answer does to
 * the operation, the program and its output. RecordingTrap collects the DOS error numbers it is
 * handed and gives a settable answer, and a TrapScope puts it in force for a block. The printer
 * tests provoke failures through the settings and compare the bytes that reached the destination.
 * The set-up program tests use a child process, because a successful start replaces the process
 * that asks for it.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer.h"
#include "platform/screen/test_support.h"

namespace fs = std::filesystem;
using platform::testing::Headless;
using platform::testing::RecordingTrap;

namespace {

TEST(Trap, AScopedTrapGivesWayToTheOneBeforeIt) {
  ASSERT_TRUE(platform::Start(Headless()));
  RecordingTrap outer, inner;
  platform::TrapScope outerScope(outer.AsTrap());
  {
    platform::TrapScope innerScope(inner.AsTrap());
    // The inner trap gets 61 and the outer one 57, which shows that the end of the inner block put
    // the outer trap back. False means that the trap answered skip.
    EXPECT_FALSE(platform::RaiseError(61));
  }
  EXPECT_FALSE(platform::RaiseError(57));
  EXPECT_EQ(inner.codes, std::vector<int>{61});
  EXPECT_EQ(outer.codes, std::vector<int>{57});
  platform::Stop();
}

TEST(Trap, EndAndNoTrapEndTheProgramNormally) {
  ASSERT_TRUE(platform::Start(Headless()));
  ASSERT_TRUE(platform::OpenFile(1, (fs::temp_directory_path() / "trap-end.dat").string(), 4));
  // With no trap installed RaiseError throws, so the line after it is reached only if that fails.
  // Status 0 makes this a normal end.
  try {
    platform::RaiseError(53);
    ADD_FAILURE() << "RaiseError returned without a trap";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_FALSE(platform::IsOpen(1));  // every file is closed
  // An explicit End answer must throw the same way as having no trap at all.
  platform::TrapScope scope([](int) { return platform::TrapAnswer::End; });
  EXPECT_THROW(platform::RaiseError(61), platform::ProgramEnd);
  platform::Stop();
}

// ENOENT alone depends on the directory flag: 53 for a file, 76 for a directory. EXDEV is not in
// the mapping table and so gets the general device error 57.
TEST(Trap, ErrnoValuesMapToDosNumbers) {
  struct Case {
    int err;
    bool directory;
    int dos;
  } cases[] = {
      {ENOENT, false, 53}, {ENOENT, true, 76}, {ENOTDIR, false, 76}, {EACCES, false, 75},
      {ENOSPC, false, 61}, {EMFILE, false, 67}, {EIO, false, 57},    {EAGAIN, false, 70},
      {EPIPE, false, 25},  {EXDEV, false, 57},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::DosErrorFromErrno(c.err, c.directory), c.dos) << "errno " << c.err;
  }
}

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = fs::temp_directory_path() / ("lpt1-" + std::to_string(::getpid()) + ".prn");
    // A file left by an earlier run with the same process number would otherwise be taken for this
    // test's output.
    fs::remove(out_);
  }
  void TearDown() override {
    platform::Stop();
    fs::remove(out_);
  }
  std::string Printed() {
    std::ifstream in(out_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path out_;
};

// With width 5, the first piece fills three columns, so "12" still fits and a CR LF is inserted
// before "34". The explicit line end then gives the second CR LF. The Thai bytes and the form feed
// pass through unconverted.
TEST_F(Printer, BytesGoOutAsTheyAreWithCrLfAndTheWidthRule) {
  platform::Settings s = Headless();
  s.lpt1 = out_.string();
  ASSERT_TRUE(platform::Start(s));
  platform::SetPrinterWidth(5);
  EXPECT_TRUE(platform::PrintText("\xA1\xB7."));
  EXPECT_EQ(platform::PrinterColumn(), 3);
  EXPECT_TRUE(platform::PrintText("1234"));
  EXPECT_TRUE(platform::PrintLineEnd());
  EXPECT_TRUE(platform::PrintText("\x0c"));
  platform::ClosePrinter();
  EXPECT_EQ(Printed(), "\xA1\xB7.12\r\n34\r\n\x0c");
}

// Starting the machine leaves the old file alone; the first piece printed empties it. After
// ClosePrinter the same run goes on at the end, so "two" follows "one " instead of replacing it.
TEST_F(Printer, TheFileIsTruncatedWhenTheProgramFirstPrintsOnly) {
  std::ofstream(out_) << "an earlier run's page";
  platform::Settings s = Headless();
  s.lpt1 = out_.string();
  ASSERT_TRUE(platform::Start(s));
  EXPECT_EQ(Printed(), "an earlier run's page");  // nothing printed yet
  EXPECT_TRUE(platform::PrintText("one "));
  platform::ClosePrinter();
  EXPECT_TRUE(platform::PrintText("two"));
  platform::ClosePrinter();
  EXPECT_EQ(Printed(), "one two");
}

TEST_F(Printer, TheFileIsTheLinuxPathAsGiven) {
  const fs::path dir = fs::temp_directory_path() / ("lpt1-dir-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A neighbour that differs only in case. DOS name matching would pick it for "page.prn", but the
  // printer path is a Linux path and must create its own file.
  std::ofstream(dir / "PAGE.PRN") << "other";
  platform::Settings s = Headless();
  s.lpt1 = (dir / "page.prn").string();
  ASSERT_TRUE(platform::Start(s));
  EXPECT_TRUE(platform::PrintText("x"));
  platform::ClosePrinter();
  std::ifstream in(dir / "page.prn");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "x");
  std::ifstream other(dir / "PAGE.PRN");
  std::getline(other, text);
  EXPECT_EQ(text, "other");
  fs::remove_all(dir);
}

TEST_F(Printer, AFailingPieceIsSentAgainWhenRetried) {
  platform::Settings s = Headless();
  s.lpt1 = out_.string();
  // In the form NAME:CODE:COUNT:SKIP this lets one operation on the printer pass and then fails
  // one with error 27.
  s.faults = "lpt1:27:1:1";
  ASSERT_TRUE(platform::Start(s));
  RecordingTrap trap;
  trap.answer = platform::TrapAnswer::Retry;
  platform::TrapScope scope(trap.AsTrap());
  platform::PrintText("one ");
  platform::PrintText("two");
  platform::ClosePrinter();
  // The failed piece appears once, neither lost nor doubled, and the single recorded code shows
  // that one retry was enough.
  EXPECT_EQ(Printed(), "one two");
  EXPECT_EQ(trap.codes, std::vector<int>{27});
}

TEST_F(Printer, ACommandReceivesTheBytesAndAMissingOneIsReported) {
  platform::Settings s = Headless();
  s.lpt1 = "|tee " + out_.string();
  ASSERT_TRUE(platform::Start(s));
  platform::PrintText("page");
  platform::PrintLineEnd();
  // Closing waits for the command to finish, so tee has written the whole file before it is read.
  platform::ClosePrinter();
  EXPECT_EQ(Printed(), "page\r\n");

  // Starting again without a Stop restarts the machine with the new destination. The missing
  // command shows up at the first piece printed, as error 68.
  s.lpt1 = "|/nonexistent/printer-command";
  ASSERT_TRUE(platform::Start(s));
  RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  EXPECT_FALSE(platform::PrintText("x"));
  EXPECT_EQ(trap.codes, std::vector<int>{68});
}

TEST(Process, AMissingSetUpProgramIsFileNotFound) {
  // One name has a directory and the other is a bare name, so both ways of looking up a program
  // have to end in error 53.
  for (const char* setup : {"/nonexistent/quorin", "no-such-set-up-program"}) {
    platform::Settings s = Headless();
    s.setup = setup;
    ASSERT_TRUE(platform::Start(s));
    RecordingTrap trap;
    platform::TrapScope scope(trap.AsTrap());
    EXPECT_FALSE(platform::StartSetupProgram()) << setup;
    EXPECT_EQ(trap.codes, std::vector<int>{53}) << setup;
  }
  platform::SetEnv("ZEB", "abc");
  EXPECT_EQ(platform::GetEnv("ZEB"), "abc");
  platform::Stop();
}

// Hands over to the set-up program in a child process and returns the child's status.
int HandOverInChild(const std::string& setup, const std::string& path) {
  // The child is replaced by the set-up program, so the exit status seen by the parent is that
  // program's. Status 100 means that StartSetupProgram returned, and 255 that the child did not
  // exit normally.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("PATH", path.c_str(), 1);
    platform::Settings s = Headless();
    s.setup = setup;
    platform::Start(s);
    platform::StartSetupProgram();
    ::_exit(100);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST(Process, TheSetUpProgramIsFoundAndStartedInPlaceOfThisOne) {
  const fs::path dir = fs::temp_directory_path() / ("setup-" + std::to_string(::getpid()));
  fs::create_directories(dir / "bin");
  // Each script exits with a number of its own, so the child's status tells which one was started.
  auto script = [](const fs::path& file, int status) {
    std::ofstream(file) << "#!/bin/sh\nexit " << status << "\n";
    fs::permissions(file, fs::perms::owner_all);
  };
  script(dir / "Quorin.Exe", 9);
  script(dir / "bin" / "quorin", 8);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  // The scratch directory comes first so that its quorin is the one found; the system directories
  // stay in for the `sh` command below.
  const std::string path = (dir / "bin").string() + ":/usr/bin:/bin";
  EXPECT_EQ(HandOverInChild("", path), 9);  // "QUORIN.EXE" without regard to case
  // Removing the program in the working directory makes the lookup go on to PATH, which shows the
  // order of the two.
  fs::remove(dir / "Quorin.Exe");
  EXPECT_EQ(HandOverInChild("", path), 8);  // then quorin on PATH
  // The quotes keep `exit 7` together as one argument to `sh -c`. An explicit setting also wins
  // over the quorin still on PATH, which would give 8.
  EXPECT_EQ(HandOverInChild("sh -c 'exit 7'", path), 7);  // words grouped as for LPT1
  fs::current_path(old);
  fs::remove_all(dir);
}

}  // namespace
