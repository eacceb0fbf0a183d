#include "tools/mkhelp/mkhelp.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "browse/help_file.h"
#include "codec/codec.h"
#include "platform/machine/command_test_support.h"

namespace fs = std::filesystem;

namespace {

// The lines are the bottom row less the top row less 2, and the columns go the same way: 12 - 3 -
// 2 = 7 and 50 - 10 - 2 = 38.
const std::string kWindowLine = "window 3 10 12 50\n";  // 7 lines of 38 columns

// A complete topic text of exactly count pages, one short line each. Pages(2) gives "page 1/P" and
// "page 2/E".
std::string Pages(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k)
    text += "page " + std::to_string(k) + (k == count ? "/E\n" : "/P\n");
  return text;
}

// A topic text of one line holding count links. They point to topic 1, which the sources using it
// have, so only their number can break a rule. Even 21 links are 105 bytes, well under a page of 7
// lines of 38 columns.
std::string Links(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += "{a,1}";
  return text + "/E\n";
}

// Covers the file's layout: four window bytes, two more bytes, four bytes for each topic's start,
// then the texts. With two topics the texts begin at offset 4 + 2 + 2 * 4 = 14.
TEST(Mkhelp, ASourceBuildsTheFileTheViewerReads) {
  const std::string source =
      "# the list's help\n"
      "window 4 6 20 74\n"
      "\n"
      "topic 1\n"
      "[รายการ] ข้อมูล see {Keys,2}\n"
      "1/2 of a page/P\n"
      "second page/E\n"
      "\n"
      "topic 2\n"
      "Keys/E\n";
  const auto built = mkhelp::BuildHelpFile(source);
  ASSERT_FALSE(built.refusal) << built.refusal->message;
  const std::string& image = built.image;
  // The window line's 4 6 20 74, one byte each: 20 is 0x14 and 74 is 0x4A.
  EXPECT_EQ(image.substr(0, 4), "\x04\x06\x14\x4A");
  const auto bytes = browse::HelpBytesOf(image);
  const auto length = static_cast<std::int64_t>(image.size());
  ASSERT_EQ(browse::HelpTopicCount(bytes, length), 2);
  // Only the Thai needs converting. The slash in "1/2" stays as text, and the empty line between
  // the topics belongs to neither.
  const std::string first =
      codec::Tis(u8"[รายการ] ข้อมูล see {Keys,2}") + "\r\n1/2 of a page/P\r\nsecond page/E\r\n";
  // Starts count from 1, so offset 14 in the string is position 15.
  EXPECT_EQ(browse::HelpTopicStart(bytes, length, 1), 15);
  EXPECT_EQ(image.substr(14, first.size()), first);
  EXPECT_EQ(browse::HelpTopicStart(bytes, length, 2), 15 + static_cast<std::int64_t>(first.size()));
  // Compares everything up to the end of the image, so bytes after the last topic would fail here.
  EXPECT_EQ(image.substr(14 + first.size()), "Keys/E\r\n");
}

// A dump has to be a valid source: its comment lines are skipped on the way back, and the second
// image must match the first byte for byte. The empty line inside topic 1 checks that blank lines
// within a topic are kept.
TEST(Mkhelp, ADumpReadsBackAsTheSameFile) {
  const std::string source = kWindowLine +
                             "topic 1\n"
                             "ภาษาไทย [bright] {Go,2} 1/2/P\n"
                             "\n"
                             "after a blank line/E\n"
                             "topic 2\n"
                             "two/E\n";
  const auto built = mkhelp::BuildHelpFile(source);
  ASSERT_FALSE(built.refusal) << built.refusal->message;
  // Starts as true so that the check below proves DumpHelpFile clears it.
  bool damaged = true;
  const std::string dump = mkhelp::DumpHelpFile(built.image, "Demo.THp", damaged);
  EXPECT_FALSE(damaged);
  EXPECT_NE(dump.find("window 3 10 12 50\n"), std::string::npos) << dump;
  EXPECT_NE(
      dump.find(
          "# topic 1 starts at position 15, 2 pages\ntopic 1\nภาษาไทย [bright] {Go,2} 1/2/P\n"),
      std::string::npos)
      << dump;
  EXPECT_NE(dump.find(", 1 page\ntopic 2\ntwo/E\n"), std::string::npos) << dump;
  const auto again = mkhelp::BuildHelpFile(dump);
  ASSERT_FALSE(again.refusal) << again.refusal->message;
  EXPECT_EQ(again.image, built.image);

  const std::string windows =
      "\xEF\xBB\xBFwindow 3 10 12 50\r\ntopic 1\r\nภาษาไทย [bright] {Go,2} 1/2/P\r\n"
      "\r\nafter a blank line/E\r\ntopic 2\r\ntwo/E";
  EXPECT_EQ(mkhelp::BuildHelpFile(windows).image, built.image)
      << "CR LF, a byte-order mark, no last line end";
}

// Exactly 20 pages and exactly 20 links are still accepted. The refusals at 21 are among the cases
// of the next test.
TEST(Mkhelp, TheViewersLimitsAreKept) {
  for (const std::string& text : {Pages(20), Links(20)}) {
    const auto built = mkhelp::BuildHelpFile(kWindowLine + "topic 1\n" + text);
    EXPECT_FALSE(built.refusal) << text;
  }
}

TEST(Mkhelp, ASourceThatBreaksARuleIsRefusedAtItsLine) {
  // 6 - 3 - 2 = 1 line. A bottom row of 5 would leave none, which is the case of the window
  // without room.
  const std::string oneLine = "window 3 10 6 50\n";  // a page of one line
  std::string wrapped;                               // every line one page in a one-line window
  for (int k = 1; k <= 21; ++k) wrapped += "line " + std::to_string(k) + (k == 21 ? "/E\n" : "\n");
  // Lines and bytes count from 1. A topic without its end is reported at its "topic" line, not
  // where the text stops, while a wrong link or character is reported at its own line. The é in
  // "café" is byte 4. The two bytes C1 81 would decode to "A", which UTF-8 allows only as a single
  // byte, so they are refused as malformed.
  struct Case {
    std::string what, source;
    int line;
    std::string message;  // a part of it
  } cases[] = {
      {"an empty source", "", 1, "no window line and no topic"},
      {"no topic", kWindowLine, 1, "no topic"},
      {"no window", "topic 1\nx/E\n", 1, "window line must come before"},
      {"a window off the screen", "window 3 2 12 50\ntopic 1\nx/E\n", 1, "does not fit the screen"},
      {"a window below the screen", "window 3 10 26 50\ntopic 1\nx/E\n", 1, "does not fit"},
      {"a window without room", "window 3 10 5 50\ntopic 1\nx/E\n", 1, "does not fit"},
      {"a short window line", "window 3 10 12\ntopic 1\nx/E\n", 1, "four numbers"},
      {"a window byte above 255", "window 3 10 12 300\n", 1, "four numbers"},
      {"a second window", kWindowLine + kWindowLine, 2, "a second window line"},
      {"a stray line", "# fine\nhello\n", 2, "expected the window line"},
      {"topics out of order", kWindowLine + "topic 2\nx/E\n", 2, "topic 1 expected here"},
      {"a topic without its end", kWindowLine + "\ntopic 1\ntext\n", 3, "topic 1 has no end"},
      {"a topic without its end before the next", kWindowLine + "topic 1\ntext\ntopic 2\nx/E\n", 2,
       "topic 1 has no end"},
      {"text after the end", kWindowLine + "topic 1\nx/E\n# fine\nmore\n", 5,
       "text after the end of topic 1"},
      {"a page end inside a line", kWindowLine + "topic 1\nab/P cd\nx/E\n", 3,
       "\"/P\" must end its line"},
      {"a topic end inside a line", kWindowLine + "topic 1\nab/e cd\n", 3,
       "\"/e\" must end its line"},
      {"a slash at the end of a line", kWindowLine + "topic 1\nand/\nx/E\n", 3,
       "at the end of a line"},
      {"a link that does not close", kWindowLine + "topic 1\n{Go,1\nx}/E\n", 3, "must close"},
      {"a link without its number", kWindowLine + "topic 1\n{Go}/E\n", 3, "{text,number}"},
      {"a link with a word for its number", kWindowLine + "topic 1\n{Go,one}/E\n", 3,
       "{text,number}"},
      {"a long link", kWindowLine + "topic 1\n{" + std::string(79, 'x') + ",1}/E\n", 3,
       "at most 80 bytes"},
      {"a link to a missing topic", kWindowLine + "topic 1\nfine\nsee {Go,3}/E\ntopic 2\nx/E\n", 4,
       "topic 1: a link to topic 3, which does not exist"},
      {"a link to topic 0", kWindowLine + "topic 1\nx/E\ntopic 2\n\n{Go,0}/E\n", 6,
       "topic 2: a link to topic 0"},
      {"a character TIS-620 lacks", kWindowLine + "topic 1\ncafé/E\n", 3, "U+00E9 at byte 4 has no TIS-620 byte"},
      {"text that is not UTF-8", kWindowLine + "topic 1\n\xFF/E\n", 3, "malformed UTF-8 at byte 1"},
      {"an overlong form", kWindowLine + "topic 1\nx\xC1\x81/E\n", 3, "malformed UTF-8 at byte 2"},
      {"a tab", kWindowLine + "topic 1\na\tb/E\n", 3, "control character"},
      {"21 pages", kWindowLine + "topic 1\n" + Pages(21), 23, "more than 20 pages"},
      {"21 pages by wrapping", oneLine + "topic 1\n" + wrapped, 23, "more than 20 pages"},
      {"21 links on a page", kWindowLine + "topic 1\nx\n" + Links(21), 4,
       "more than 20 links on one page"},
  };
  for (const auto& c : cases) {
    const auto built = mkhelp::BuildHelpFile(c.source);
    // Stops the test here, because the checks below read the refusal.
    ASSERT_TRUE(built.refusal) << c.what;
    EXPECT_EQ(built.refusal->line, c.line) << c.what << ": " << built.refusal->message;
    EXPECT_NE(built.refusal->message.find(c.message), std::string::npos)
        << c.what << ": " << built.refusal->message;
  }
}

TEST(Mkhelp, ADumpSaysWhatIsDamaged) {
  // The image is 15 bytes: 10 of window and table, then "x/E" with CR LF. The cases cut or replace
  // parts of it by these offsets.
  const auto built = mkhelp::BuildHelpFile(kWindowLine + "topic 1\nx/E\n");
  ASSERT_FALSE(built.refusal);
  // Strings holding zero bytes are given with their length, as they would otherwise end at the
  // first zero. Dropping the last 4 bytes leaves just "x", a topic without its end.
  struct Case {
    std::string what, image, says;
  } cases[] = {
      {"a short file", built.image.substr(0, 5), "shorter than a help file's header"},
      {"a start outside the file",
       built.image.substr(0, 6) + std::string("\0\0\x80\x43", 4) + "x/E\r\n",
       "topic 1: its start lies outside the file"},
      {"a table beyond the file",
       built.image.substr(0, 4) + std::string("\x40\0", 2) + built.image.substr(6),
       "the topic table does not lie within the file"},
      {"a window off the screen", "\x03\x01" + built.image.substr(2), "does not fit the screen"},
      {"a topic without its end", built.image.substr(0, built.image.size() - 4), "without its end"},
  };
  for (const auto& c : cases) {
    // Starts as false for each case, so that the dump itself has to report the damage.
    bool damaged = false;
    const std::string dump = mkhelp::DumpHelpFile(c.image, "Bad.EHp", damaged);
    EXPECT_TRUE(damaged) << c.what;
    EXPECT_NE(dump.find(c.says), std::string::npos) << c.what << ":\n" << dump;
  }
}

// The program itself: arguments, files and exit statuses.
class MkhelpProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("PAYROLL_BIN");
    // A fatal failure in SetUp keeps the test body from running without a tool.
    ASSERT_NE(bin, nullptr);
    tool_ = std::string(bin) + "/mkhelp";
    // The process number and the test's name keep tests that run at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() /
           ("mkhelp-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process number may have left, so the checks for
    // files that must not exist start from an empty directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Outcome {
    std::string out, err;
    int status;
  };
  // Runs the tool inside the test's directory, so arguments can be bare file names. They are not
  // quoted, so the shell splits them: "a b c" arrives as three and "" as none. Standard error goes
  // to a file that each run overwrites, which keeps it apart from the standard output.
  Outcome Run(const std::string& arguments) {
    const std::string command =
        "cd '" + dir_.string() + "' && '" + tool_ + "' " + arguments + " 2>stderr.txt";
    const platform::testing::CommandOutcome ran = platform::testing::RunCommand(command);
    return Outcome{ran.out, Read("stderr.txt"), ran.status};
  }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the tool reads it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string tool_;
  fs::path dir_;
};

TEST_F(MkhelpProgram, BuildsDumpsAndRefusesWithOneLineAndStatus2) {
  const std::string source = kWindowLine + "topic 1\nสวัสดี/E\n";
  Write("demo.txt", source);
  Write("Demo.THp", std::string(500, 'z'));  // an older, longer file is replaced whole
  auto outcome = Run("demo.txt Demo.THp");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // The program must write the same bytes as the library called directly.
  EXPECT_EQ(Read("Demo.THp"), mkhelp::BuildHelpFile(source).image);

  outcome = Run("--dump Demo.THp");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("topic 1\nสวัสดี/E\n"), std::string::npos) << outcome.out;

  Write("bad.txt", kWindowLine + "topic 1\nno end\n");
  outcome = Run("bad.txt Bad.EHp");
  EXPECT_EQ(outcome.status, 2);
  // Compares the whole of standard error: a refused source gets its one line and no usage text.
  EXPECT_EQ(outcome.err, "bad.txt:2: topic 1 has no end: its last line must end with \"/E\"\n");
  EXPECT_FALSE(fs::exists(dir_ / "Bad.EHp"));

  // A wrong extension, missing files and wrong argument counts all give status 2, and --help gives
  // 0.
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"demo.txt Demo.txt", 2},
      {"missing.txt Demo.EHp", 2},
      {"--dump Missing.EHp", 2},
      {"", 2},
      {"a b c", 2},
      {"--help", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.arguments).status, c.status) << c.arguments;
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing.txt")) << "looking for a source does not make it";
  EXPECT_FALSE(fs::exists(dir_ / "Missing.EHp"));
}

}  // namespace
