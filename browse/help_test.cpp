/*
 * Drives the help viewer with scripted keys on a headless screen and compares the cells it leaves.
 * Help files are built with HelpFileImage, or written as damaged bytes, into a directory of the
 * test's own, and Run then starts the platform, paints a pattern, keeps a snapshot and calls
 * ShowHelp. A script without a closing Esc runs out while the viewer waits, which freezes the page
 * for inspection; that is why many runs are expected to return false. Text, Attrs and Snapshot
 * read the current screen, so the checks on a run must come before the next one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "browse/browse.h"
#include "browse/help_file.h"
#include "codec/codec.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

namespace fs = std::filesystem;

using platform::testing::Attr;
using platform::testing::Char;
using platform::testing::Pattern;
using platform::testing::Snapshot;

namespace {

// The test window: frame rows 3-12, columns 8-52; text rows 4-10, columns 11-48.
constexpr browse::HelpWindow kWindow{3, 10, 12, 50};

// Rows and columns count from 1, as on the screen. The cells come back as raw TIS-620 bytes, which
// is why Thai expectations go through codec::Tis before they are compared.
std::string Text(int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) out += static_cast<char>(Char(row, c));
  return out;
}
// One byte per cell, so a run of equal colours compares with a repeated character: 0x70 is black
// on white, 0x0D is colour 13 on black.
std::string Attrs(int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) out += static_cast<char>(Attr(row, c));
  return out;
}

const std::string kDataError = " Because find data error. ";  // centred on row 15: column 27
// The error box's rectangle (12, 10) to (18, 70), written as a help window.
constexpr browse::HelpWindow kBox{12, 12, 18, 68};

// Gives each test its own working directory and a way to run the viewer again and again on a fresh
// pattern. The members set by one run, start_ above all, describe the latest run.
class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep tests that run at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("help-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    // The viewer looks in the working directory first, so moving there makes it find the files the
    // test writes.
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The platform stops before its files go, and the old working directory comes back before the
    // temporary one is removed, so the process is not left in a deleted directory.
    platform::Stop();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  void WriteHelp(const std::string& name, const std::vector<std::string>& topics,
                 browse::HelpWindow window = kWindow) {
    // A failed assertion here leaves this helper but not the test that called it; the test would
    // go on without the file.
    const auto image = browse::HelpFileImage(window, topics);
    ASSERT_TRUE(image);
    WriteFile(name, *image);
  }

  // Runs the viewer on a patterned screen with these keys: true when it returned, false
  // when it was waiting for a key as the script ran out (the screen then shows that wait).
  bool Run(const std::string& keys, std::string_view topicName, std::int16_t language,
           std::int16_t topic, const std::function<void()>& before = {}) {
    platform::Settings settings = platform::testing::Headless(keys);
    // The faults are handed over at the start, so a test must fill faults_ before it calls Run.
    settings.faults = faults_;
    EXPECT_TRUE(platform::Start(settings));
    platform::KitInit(1);
    Pattern();
    if (before) before();
    // Taken after `before`, so windows the caller opened belong to the screen that the viewer has
    // to put back.
    start_ = Snapshot();
    try {
      browse::ShowHelp(topicName, language, topic);
      return true;
    } catch (const platform::ProgramEnd&) {
      // The viewer is abandoned in the middle of its wait and the screen stays as it was then.
      // Nothing here tells a wait on a page from a wait in the error box; the tests tell them
      // apart by the text shown.
      return false;
    }
  }

  // The bottom border from column 8 to 52 with `label` ending at column 48.
  static std::string BottomWith(const std::string& label) {
    // The row holds the 45 cells of columns 8 to 52. " Page Down " has 11 characters and goes in
    // at index 49 - 11 - 8 = 30, which is column 38, so it ends at column 48.
    std::string row(45, ' ');
    if (!label.empty()) row.replace(49 - label.size() - 8, label.size(), label);
    return row;
  }

  // Every cell outside the windows' rectangles is as it was before the viewer started.
  void ExpectOutsideUntouched(std::initializer_list<browse::HelpWindow> windows,
                              const std::string& what) {
    // Rectangles are given as help windows, so the two frame columns on either side are added here
    // as the viewer adds them. The check stops at the first changed cell, which keeps a damaged
    // screen from flooding the output.
    const auto now = Snapshot();
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        bool inside = false;
        for (const auto& w : windows) {
          inside = inside || (row >= w.top && row <= w.bottom && column >= w.left - 2 &&
                              column <= w.right + 2);
        }
        // Each cell takes two bytes in the snapshot, and a row of 80 cells takes 160: row 2,
        // column 1 is at index 160.
        const std::size_t at = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
        if (!inside) {
          ASSERT_EQ(now[at], start_[at]) << what << ": row " << row << " column " << column;
          ASSERT_EQ(now[at + 1], start_[at + 1]) << what << ": row " << row << " column " << column;
        }
      }
    }
  }

  fs::path dir_, old_;
  // Empty unless a test wants file operations to fail; it stays in force for the later runs of the
  // same test.
  std::string faults_;
  std::vector<std::uint8_t> start_;
};

// The single page ends with the topic end, so there is nothing to page to: the bottom border stays
// blank, and Page Down has to leave the screen exactly as it was. Esc then brings back the
// pattern.
TEST_F(Help, AOnePageTopicShowsNoPageLabelAndIgnoresPageDown) {
  WriteHelp("Demo.THp", {"Only one page.\r\n/E\r\n"});
  ASSERT_FALSE(Run("", "Demo", 0, 1));
  EXPECT_EQ(Text(4, 11, 14), "Only one page.");
  EXPECT_EQ(Attr(4, 11), 0x07);
  const std::string title = codec::Tis(u8" คำอธิบาย  ");
  EXPECT_EQ(Text(3, 12, static_cast<int>(title.size())), title);
  EXPECT_EQ(Attr(3, 12), 0x70);
  EXPECT_EQ(Text(12, 8, 45), BottomWith(""));
  EXPECT_EQ(Attrs(12, 8, 45), std::string(45, '\x70'));
  const auto shown = Snapshot();

  ASSERT_FALSE(Run("<PgDn>", "Demo", 0, 1));
  EXPECT_EQ(Snapshot(), shown);

  ASSERT_TRUE(Run("<PgDn><Esc>", "Demo", 0, 1));
  EXPECT_EQ(Snapshot(), start_) << "the screen under the window comes back";
}

// Pages one to three are walked both ways, with a key too many at either end to show that the
// viewer stays on the last or first page. The label follows the page's place: down on the first,
// both in the middle, up on the last.
TEST_F(Help, ATopicOffersPageDownUntilItsLastPageHasBeenShown) {
  WriteHelp("Demo.EHp", {"one\r\n/P\r\ntwo\r\n/P\r\nthree\r\n/E\r\n"});
  struct Case {
    std::string keys, line, label;
  } cases[] = {
      {"", "one", " Page Down "},
      {"<PgDn>", "two", " Page Up / Page Down "},
      {"<PgDn><PgDn>", "three", " Page Up "},
      {"<PgDn><PgDn><PgDn>", "three", " Page Up "},
      {"<PgDn><PgDn><PgUp>", "two", " Page Up / Page Down "},
      {"<PgDn><PgUp><PgUp>", "one", " Page Down "},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(Run(c.keys, "Demo", 1, 1)) << c.keys;
    // Padding the expected text to six cells also checks that a shorter page wipes what a longer
    // one left behind.
    EXPECT_EQ(Text(4, 11, 6), codec::PadRight(c.line, 6)) << c.keys;
    EXPECT_EQ(Text(12, 8, 45), BottomWith(c.label)) << c.keys;
    EXPECT_EQ(Text(3, 12, 6), " HELP ") << c.keys;
  }
}

// "{Details,12}" has two digits, so it is shown as one blank, the text and one blank: 9 cells from
// column 15. "{More,2}" has one digit, which halves to no leading blank, and fills 5 cells from
// column 28 with one blank at the end.
TEST_F(Help, ALinkShowsItsTextBetweenBlanksInColour13AndEnterFollowsIt) {
  std::vector<std::string> topics = {"See {Details,12} or {More,2}.\r\n/E\r\n"};
  // Topics 2 to 12 exist so that both links lead somewhere, and each text names its number so the
  // page reached can be recognised.
  for (int k = 2; k <= 12; ++k) topics.push_back("Topic " + std::to_string(k) + "\r\n/E\r\n");
  WriteHelp("Demo.THp", topics);

  ASSERT_FALSE(Run("", "Demo", 0, 1));
  EXPECT_EQ(Text(4, 11, 23), "See  Details  or More .");
  EXPECT_EQ(Attrs(4, 15, 9), std::string(9, '\x70')) << "the selected link";
  EXPECT_EQ(Attrs(4, 28, 5), std::string(5, '\x0D'));
  EXPECT_EQ(Attrs(4, 24, 4), std::string(4, '\x07'));
  const std::string many = codec::Tis(u8" กด Tab / Shift Tab, เลือก กด Enter  ");
  EXPECT_EQ(Text(12, 12, static_cast<int>(many.size())), many);

  ASSERT_FALSE(Run("<Tab>", "Demo", 0, 1));
  EXPECT_EQ(Attrs(4, 15, 9), std::string(9, '\x0D'));
  EXPECT_EQ(Attrs(4, 28, 5), std::string(5, '\x70'));
  // The selection wraps round in both directions; with two links, a second Tab is enough to show
  // it.
  ASSERT_FALSE(Run("<Tab><Tab>", "Demo", 0, 1));
  EXPECT_EQ(Attr(4, 15), 0x70) << "from the last link back to the first";
  ASSERT_FALSE(Run("<S-Tab>", "Demo", 0, 1));
  EXPECT_EQ(Attr(4, 28), 0x70) << "from the first link to the last";

  ASSERT_FALSE(Run("<Enter>", "Demo", 0, 1));
  EXPECT_EQ(Text(4, 11, 10), "Topic 12  ");
  EXPECT_EQ(Text(12, 8, 45), BottomWith("")) << "no links, one page";
  ASSERT_FALSE(Run("<Tab><Enter>", "Demo", 0, 1));
  EXPECT_EQ(Text(4, 11, 10), "Topic 2   ");
}

// With one link there is nothing to move between, so the label names Enter and leaves out the Tab
// keys.
TEST_F(Help, OneLinkOffersEnterAlone) {
  WriteHelp("Demo.EHp", {"Go {there,2}\r\n/E\r\n", "There\r\n/E\r\n"});
  ASSERT_FALSE(Run("", "Demo", 1, 1));
  EXPECT_EQ(Text(12, 12, 21), " Select press ENTER  ");
}

// The page is 38 columns by 7 lines, so 45 letters break into 38 and 7. In the second topic the
// line end after L7 fills the page, and L8 opens the next one although the text holds no page end.
TEST_F(Help, ALongLineContinuesOnTheNextAndAFullLastLineEndsThePage) {
  std::string lines;
  for (int k = 1; k <= 7; ++k) lines += "L" + std::to_string(k) + "\r\n";
  WriteHelp("Demo.THp", {std::string(45, 'w') + "\r\n/E\r\n", lines + "L8\r\n/E\r\n"});
  ASSERT_FALSE(Run("", "Demo", 0, 1));
  EXPECT_EQ(Text(4, 11, 39), std::string(38, 'w') + " ");
  EXPECT_EQ(Text(5, 11, 8), std::string(7, 'w') + " ");

  ASSERT_FALSE(Run("", "Demo", 0, 2));
  EXPECT_EQ(Text(10, 11, 2), "L7");
  EXPECT_EQ(Text(12, 8, 45), BottomWith(" Page Down "));
  ASSERT_FALSE(Run("<PgDn>", "Demo", 0, 2));
  EXPECT_EQ(Text(4, 11, 2), "L8");
  EXPECT_EQ(Text(12, 8, 45), BottomWith(" Page Up "));
}

// The first run stops at the box's own wait, where the reason, the colour and the tone can be
// read. The second run answers it with a key and lands on the Thai topic.
TEST_F(Help, AMissingEnglishFileGetsTheErrorBoxAndThenTheThaiTopic) {
  WriteHelp("ListData.THp", {"Thai topic\r\n/E\r\n"});
  ASSERT_FALSE(Run("", "ListData", 1, 1));
  const std::string reason = "Because ListData.EHp  Not Found.";
  // The reason has 32 characters, so it is centred from column (80 - 32) / 2 = 24.
  EXPECT_EQ(Text(15, (80 - 32) / 2, 32), reason);
  EXPECT_EQ(Attr(15, 24), 0x0A);
  EXPECT_EQ(Text(14, 19, 47), "      Found error ! I cann't display HELP.     ");
  EXPECT_EQ(Text(16, 23, 37), "      Press any key to continue      ");
  ASSERT_EQ(platform::ToneLog().size(), 1u);
  EXPECT_EQ(platform::ToneLog()[0].frequency, 600);
  EXPECT_EQ(platform::ToneLog()[0].ticks, 1);

  ASSERT_FALSE(Run("x", "ListData", 1, 1));
  EXPECT_EQ(Text(4, 11, 10), "Thai topic");
  EXPECT_EQ(Text(3, 12, 11), codec::Tis(u8" คำอธิบาย  "));
  EXPECT_FALSE(fs::exists(dir_ / "ListData.EHp")) << "looking for a file does not make it";
}

// Starting in Thai, the viewer reports the .THp file first and the .EHp file second. Two keys then
// end it, which shows that the other language is tried once and not in turns.
TEST_F(Help, BothFilesMissingGiveTwoBoxesAndMakeNoFile) {
  ASSERT_FALSE(Run("", "Nothing", 0, 1));
  const std::string thai = codec::Tis(u8"        เนื่องจาก ไม่พบแฟ้มข้อมูล ") + "Nothing.THp";
  const int length = static_cast<int>(thai.size());
  EXPECT_EQ(Text(15, (80 - length) / 2, length), thai);
  ASSERT_FALSE(Run("x", "Nothing", 0, 1));
  EXPECT_EQ(Text(15, (80 - 31) / 2, 31), "Because Nothing.EHp  Not Found.");
  ASSERT_TRUE(Run("xy", "Nothing", 0, 1));
  EXPECT_EQ(Snapshot(), start_);
  EXPECT_EQ(platform::ToneLog().size(), 2u);
  EXPECT_FALSE(fs::exists(dir_ / "Nothing.THp"));
  EXPECT_FALSE(fs::exists(dir_ / "Nothing.EHp"));
}

// A slash that does not start a page or topic end is laid out together with the byte after it, so
// neither may be lost or shown twice.
TEST_F(Help, ASlashBeforeAnotherByteShowsBoth) {
  WriteHelp("Demo.THp", {"a/b 1/2 /x\r\n/E\r\n"});
  ASSERT_FALSE(Run("", "Demo", 0, 1));
  EXPECT_EQ(Text(4, 11, 11), "a/b 1/2 /x ");
}

// "lit" comes before the link and keeps colour 14. The link takes columns 15 to 17, and the four
// cells from column 18 are the blank and "not", which stay in colour 7 in spite of the bracket.
TEST_F(Help, AfterALinkAHighlightedPassageOfThePageIsPlain) {
  WriteHelp("Demo.THp", {"[lit] {Go,2} [not]\r\n/E\r\n", "x/E\r\n"});
  ASSERT_FALSE(Run("", "Demo", 0, 1));
  EXPECT_EQ(Text(4, 11, 11), "lit Go  not");
  EXPECT_EQ(Attrs(4, 11, 3), std::string(3, '\x0E'));
  EXPECT_EQ(Attrs(4, 18, 4), std::string(4, '\x07'));
}

// Each case breaks one rule of the file or asks for a topic it lacks, and must end in the data
// error box. The link cases need Enter, because a link's topic is checked when it is followed and
// not when the page is laid out.
TEST_F(Help, DamagedFilesAndBadTopicsGetTheDataErrorBox) {
  // The intact image has 6 header bytes, one 4-byte entry and 7 bytes of text, 17 in all. The
  // patches use offsets from 0: 1 is the left column, 2 the bottom row, 4 the table end and 6 the
  // topic's start.
  const std::string good = *browse::HelpFileImage(kWindow, std::vector<std::string>{"a\r\n/E\r\n"});
  auto patched = [&](std::size_t at, std::string bytes) {
    std::string image = good;
    image.replace(at, bytes.size(), bytes);
    return image;
  };
  std::string manyLinks;
  // One more than kHelpMostLinks, so the layout stops at the last of them.
  for (int k = 0; k < 21; ++k) manyLinks += "{a,1}";
  const auto linked = [](const std::string& text) {
    return *browse::HelpFileImage(kWindow, std::vector<std::string>{text, "b\r\n/E\r\n"});
  };
  struct Case {
    const char* what;
    std::string image;
    std::int16_t topic;
    std::string keys;
  } cases[] = {
      {"topic 0", good, 0, ""},
      {"a topic below 0", good, -4, ""},
      {"a topic beyond the table", good, 2, ""},
      {"a table end beyond the file", patched(4, std::string("\x40\x00", 2)), 1, ""},
      {"a start beyond the file", patched(6, std::string("\x00\x00\x80\x43", 4)), 1, ""},
      {"a start of 0", patched(6, std::string(4, '\0')), 1, ""},
      {"a file shorter than its header", good.substr(0, 5), 1, ""},
      {"a window that leaves the screen", patched(1, "\x02"), 1, ""},
      {"a window below the screen", patched(2, "\x1A"), 1, ""},
      {"a window without room for text", patched(2, "\x05"), 1, ""},
      {"a link to topic 0", linked("{zero,0}\r\n/E\r\n"), 1, "<Enter>"},
      {"a link beyond the table", linked("{far,99}\r\n/E\r\n"), 1, "<Enter>"},
      {"a link without a number", linked("{none}\r\n/E\r\n"), 1, "<Enter>"},
      {"21 links on a page", linked(manyLinks + "\r\n/E\r\n"), 1, ""},
      {"a link that does not close", linked("{open,2\r\n/E\r\n"), 1, ""},
  };
  for (const auto& c : cases) {
    WriteFile("Bad.EHp", c.image);
    ASSERT_FALSE(Run(c.keys, "Bad", 1, c.topic)) << c.what;
    EXPECT_EQ(Text(15, 27, 26), kDataError) << c.what;
    // Some cases draw the help window before the box and some the box alone, so both rectangles
    // may differ from the start.
    ExpectOutsideUntouched({kWindow, kBox}, c.what);
  }
}

// The first topic has exactly kHelpMostPages pages and can be read to its end. The second has one
// more: its page 19 still offers Page Down, but the next press brings the error box in place of
// page 20.
TEST_F(Help, ATopicStopsAtTwentyPages) {
  std::string twenty, more;
  for (int k = 1; k <= 20; ++k) twenty += "page " + std::to_string(k) + "\r\n/P\r\n";
  // The longer topic is built first, while the twentieth page still ends in a page end; the line
  // below then turns that into the topic end for the shorter one.
  more = twenty + "page 21\r\n/E\r\n";
  twenty.replace(twenty.size() - 4, 4, "/E\r\n");
  WriteHelp("Demo.EHp", {twenty, more});
  std::string keys;
  for (int k = 1; k < 20; ++k) keys += "<PgDn>";

  ASSERT_FALSE(Run(keys, "Demo", 1, 1));
  EXPECT_EQ(Text(4, 11, 7), "page 20");
  EXPECT_EQ(Text(12, 8, 45), BottomWith(" Page Up "));
  // Dropping the first six characters removes one "<PgDn>", leaving 18 presses and so page 19.
  ASSERT_FALSE(Run(keys.substr(6), "Demo", 1, 2));
  EXPECT_EQ(Text(4, 11, 7), "page 19");
  EXPECT_EQ(Text(12, 8, 45), BottomWith(" Page Up / Page Down "));
  ASSERT_FALSE(Run(keys, "Demo", 1, 2));
  EXPECT_EQ(Text(15, 27, 26), kDataError) << "a 21st page is never shown";
}

// The page is 18 columns by 3 lines, so each run of 25 letters takes a line of 18 and one of 7.
// The first page holds the A lines and 18 of the B's, the fourth ends with the F's, and the empty
// lines after them are skipped up to the page end.
TEST_F(Help, TextNeverReachesTheFrameOrTheLineAboveIt) {
  // Three lines of text in a window of 18 columns; long lines and line ends that run
  // below the page.
  const browse::HelpWindow small{3, 10, 8, 30};
  std::string text;
  for (int k = 0; k < 6; ++k) text += std::string(25, static_cast<char>('A' + k)) + "\r\n";
  text += "\r\n\r\n\r\n/P\r\nlast\r\n/E\r\n";
  WriteHelp("Demo.THp", {text}, small);
  const std::string pages[] = {"", "<PgDn>", "<PgDn><PgDn>", "<PgDn><PgDn><PgDn>",
                               "<PgDn><PgDn><PgDn><PgDn>"};
  for (const std::string& keys : pages) {
    ASSERT_FALSE(Run(keys, "Demo", 0, 1)) << keys;
    ExpectOutsideUntouched({small}, "paging " + keys);
    // Text rows are 4 to 6, so row 7 between them and the frame must stay blank in the plain
    // colour.
    EXPECT_EQ(Text(7, 9, 23), std::string(23, ' ')) << keys << ": the line above the frame";
    EXPECT_EQ(Attrs(7, 9, 23), std::string(23, '\x07')) << keys;
    for (int row = 4; row <= 7; ++row) {
      EXPECT_EQ(Text(row, 9, 2), "  ") << keys << " row " << row;
      EXPECT_EQ(Text(row, 30, 2), "  ") << keys << " row " << row;
      EXPECT_EQ(Attr(row, 8), 0x70) << keys;
      EXPECT_EQ(Attr(row, 32), 0x70) << keys;
    }
  }
  EXPECT_EQ(Text(4, 11, 4), "last") << "the full page before the page end left no empty page";
  EXPECT_EQ(Text(8, 20, 9), " Page Up ");
  ASSERT_FALSE(Run("<PgDn><PgDn><PgDn>", "Demo", 0, 1));
  EXPECT_EQ(Text(4, 11, 18), std::string(7, 'E') + std::string(11, ' '));
  EXPECT_EQ(Text(6, 11, 8), std::string(7, 'F') + " ");
}

// The page is 10 columns wide. The first link is one piece of 31 characters that is not broken
// over two lines, so its end has to be cut at the window's edge, both when it is selected and when
// it is not.
TEST_F(Help, LinksLabelsAndTheReasonAreCutToTheWindow) {
  const browse::HelpWindow narrow{3, 10, 8, 22};  // text columns 11-20, blanked up to 21
  WriteHelp("Demo.EHp",
            {"ab{" + std::string(30, 'L') + ",2}{x,2}\r\n/P\r\nmore\r\n/E\r\n", "t/E\r\n"},
            narrow);
  const std::string states[] = {"", "<Tab>", "<PgDn>", "<PgDn><PgUp>"};
  for (const std::string& keys : states) {
    ASSERT_FALSE(Run(keys, "Demo", 1, 1)) << keys;
    ExpectOutsideUntouched({narrow}, keys);
    for (int row = 3; row <= 8; ++row) {
      EXPECT_EQ(Text(row, 8, 3), "   ") << keys << " row " << row;
      EXPECT_EQ(Text(row, 22, 3), "   ") << keys << " row " << row;
    }
  }
  ASSERT_TRUE(Run("<PgDn><Esc>", "Demo", 1, 1));
  EXPECT_EQ(Snapshot(), start_);

  const std::string longName(100, 'N');
  const std::string reason = "Because " + longName + ".EHp  Not Found.";
  // The reason has 124 characters, which puts its start at column -22. The box shows columns 11 to
  // 69, so the visible part begins 33 characters in.
  const int column = (80 - static_cast<int>(reason.size())) / 2;
  ASSERT_FALSE(Run("", longName, 1, 1));
  EXPECT_EQ(Text(15, 11, 59), reason.substr(static_cast<std::size_t>(11 - column), 59));
  ExpectOutsideUntouched({kBox}, "the reason");
  EXPECT_EQ(Text(15, 10, 1), " ");
  EXPECT_EQ(Text(15, 70, 1), " ");
}

// A left column of 2 would put the frame at column 0, so the help window is refused before it
// opens. The viewer must not close a window it did not open, or the caller's would vanish in its
// place.
TEST_F(Help, ARefusedWindowGetsTheErrorBoxAndLeavesTheCallersWindowOpen) {
  WriteHelp("Demo.EHp", {"a\r\n/E\r\n"}, {3, 2, 12, 50});
  auto callerWindow = [] { ASSERT_TRUE(platform::OpenWindow(1, 1, 25, 80, "Caller")); };
  ASSERT_FALSE(Run("", "Demo", 1, 1, callerWindow));
  EXPECT_EQ(Text(15, 27, 26), kDataError);
  ASSERT_TRUE(Run("xy", "Demo", 1, 1, callerWindow));
  EXPECT_EQ(Snapshot(), start_) << "the caller's window is still there";
  int row = 0, column = 0;
  // Closing the caller's window must bring back the bare pattern, which is painted afresh below
  // for the comparison.
  platform::CloseWindow(row, column);
  const auto afterClose = Snapshot();
  Pattern();
  EXPECT_EQ(afterClose, Snapshot()) << "and closes as the caller's own";

  // With the keeping area full neither the help window nor the box can open.
  WriteHelp("Full.EHp", {"a\r\n/E\r\n"});
  auto fullStack = [] {
    for (int k = 0; k < platform::kWindowStackDepth; ++k) {
      ASSERT_TRUE(platform::KeepBlock(0, 0, 0, 0));
    }
  };
  // Even without a box on the screen each failed language sounds its tone and waits for a key, so
  // two keys are still needed.
  ASSERT_TRUE(Run("xy", "Full", 1, 1, fullStack));
  EXPECT_EQ(Snapshot(), start_);
  EXPECT_EQ(platform::ToneLog().size(), 2u);
  for (int k = 0; k < platform::kWindowStackDepth; ++k) {
    // The row is set to 0 before each call, so a value other than 0 afterwards comes from a block
    // that was really taken off.
    row = 0;
    platform::CloseWindow(row, column);
    EXPECT_NE(row, 0) << "the caller's block " << k + 1 << " was still kept";
  }
}

// The fault raises error 57 while the viewer works on the file. It must reach the caller's trap
// exactly once, and the viewer must carry on to a key wait and not return.
TEST_F(Help, ReadErrorsGoToTheCallersTrap) {
  WriteHelp("Demo.THp", {"some text\r\n/E\r\n"});
  faults_ = "Demo.THp:57:1:12";
  platform::testing::RecordingTrap trap;
  bool waiting = false;
  {
    // The trap is in force for the run alone and is gone before the results are checked.
    platform::TrapScope scope(trap.AsTrap());
    waiting = !Run("", "Demo", 0, 1);
  }
  EXPECT_TRUE(waiting);
  EXPECT_EQ(trap.codes, std::vector<int>{57});
}

}  // namespace
