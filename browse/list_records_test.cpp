// The record list on real table files, through the headless console: the window, paging,
// the pick, the cross-reference file, the locks, damaged indexes and refused arguments.
#include <gtest/gtest.h>

#include "browse/list_test_fixture.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace browse {
namespace {

using testing::Call;
using testing::ListRecordsTest;
using testing::Numbered;
using testing::Outcome;
using testing::Table;
using testing::kData;
using testing::kIndex;
using testing::kOther;

// Each script runs dry while the list waits, so the program ends inside it without closing the
// window, and the last page stays on the screen to be read. With 30 keys and 10 lines, PgDn goes
// from 1-10 to 10-19 and then to 19-28, so a PgUp from there gives 10-19 again.
TEST_F(ListRecordsTest, KeysPageAndMoveTheCursorAsDocumented) {
  struct Case {
    const char* name;
    int keys;
    std::int16_t rows;
    const char* script;  // runs out while the list waits
    int first, last;     // keys shown from line 1
    int cursor;
  } cases[] = {
      {"7 keys in a 10-line window", 7, 10, "", 1, 7, 1},
      {"Down stops at line 7", 7, 10, "<Down><Down><Down><Down><Down><Down><Down><Down><Down>", 1, 7, 7},
      {"PgDn shows the 7th record alone on line 1", 7, 10, "<PgDn>", 7, 7, 1},
      {"PgDn keeps the last line of the page", 30, 10, "<Down><Down><PgDn>", 10, 19, 3},
      {"Up on line 1 of page 2 keeps the record under the cursor", 30, 10, "<PgDn><Up>", 1, 10, 10},
      {"Up on line 1 of page 1", 30, 10, "<Up>", 1, 10, 1},
      {"PgUp goes back by a page less one line", 30, 10, "<PgDn><PgDn><Down><PgUp>", 10, 19, 2},
      {"Ctrl+End", 30, 10, "<C-End>", 21, 30, 1},
      {"Ctrl+Home after Ctrl+End", 30, 10, "<C-End><Down><C-Home>", 1, 10, 1},
      {"the letters act as the keys of their codes", 30, 10, "QPPH", 10, 19, 2},
      {"one line: Down moves by one record", 5, 1, "<Down><Down>", 3, 3, 1},
      {"one line: Down stops at the last record", 5, 1, "<Down><Down><Down><Down><Down><Down>", 5, 5, 1},
      {"one line: PgDn and PgUp move by one record", 5, 1, "<PgDn><PgDn><PgDn><PgUp>", 3, 3, 1},
      {"one line: Up moves back by one record", 5, 1, "<C-End><Up>", 4, 4, 1},
      {"one line: Up on the first record stays", 5, 1, "<Up>", 1, 1, 1},
      {"one line: a search ends at the last record", 5, 1, "<F7>nothing<Enter>", 5, 5, 1},
      {"one line: a search finds the next match", 5, 1, "<F7>R000<Enter>", 2, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table t;
    t.keys = c.keys;
    Build(t);
    Call call;
    call.rows = c.rows;
    EXPECT_FALSE(List(c.script, call).returned);
    // Sequence is filled up with empty texts, so the lines past the last record must be blank as
    // well.
    EXPECT_EQ(Keys(), Sequence(c.first, c.last, c.rows));
    EXPECT_EQ(CursorLine(), c.cursor);
    EXPECT_EQ(NumberOn(1), Number(c.first));
  }
}

TEST_F(ListRecordsTest, TheRunningNumberTakesTheDigitsOfTheKeyCountAndTheWindowGrowsWithIt) {
  struct Case {
    int keys;
    std::int16_t rows;
    int line;
    const char* shown;
  } cases[] = {{1234, 12, 12, "  12."}, {9, 10, 9, "9."}, {10, 10, 3, " 3."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Table t;
    t.keys = c.keys;
    Build(t);
    Call call;
    call.rows = c.rows;
    EXPECT_FALSE(List("", call).returned);
    EXPECT_EQ(NumberOn(c.line), c.shown);
    EXPECT_EQ(KeyOn(c.line), Numbered("R", c.line));
    const int right = call.left + InnerWidth() + 1;  // the frame's right edge
    EXPECT_EQ(Attribute(call.top, right), 0x70);
    EXPECT_EQ(Attribute(call.top + 1, right), 0x70);
    EXPECT_EQ(Attribute(call.top + 1, right - 1), 0x07);
    EXPECT_EQ(Row(call.top + 1, right + 1, 2), "  ");  // kept and blanked
    EXPECT_EQ(Row(call.top + 1, right + 3, 1), std::string(1, static_cast<char>('a' + call.top + 1)));
  }
}

// The result comes from the data record's first field, not from the index key: a width of 10 is
// cut to the 8 bytes of the key length, while a width of 6 gives only 6. A negative width hides
// the field, but its bytes still count in the record.
TEST_F(ListRecordsTest, EnterGivesTheFirstKeyLengthBytesOfTheCursorLinesFirstField) {
  struct Case {
    std::vector<std::int32_t> widths;
    const char* script;
    const char* result;
  } cases[] = {
      {{8, 20}, "<Enter>", "R0001   "},
      {{8, 20}, "<Down><Down><Enter>", "R0003   "},
      {{10, 20}, "<PgDn><Enter>", "R0007   "},
      {{6, 20}, "<Enter>", "R0001 "},          // a first field narrower than the key
      {{-10, 20}, "<Down><Enter>", "R0002   "},  // the key need not be shown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    Table t;
    t.widths = c.widths;
    Build(t);
    const Outcome o = List(c.script);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(Screen(), screen_);
  }
}

// The keys shown are read from the data file, so a wrong record number is visible. With 7 keys,
// the entry of R0001 refers to data record 7; mode 0 reads data record 1 instead and finds R0007
// there.
TEST_F(ListRecordsTest, ModeOneReadsTheDataRecordNumberFromTheCrossReferenceFile) {
  Table t;
  t.crossReference = true;  // key n's record is data record 8 - n
  Build(t);
  Call call;
  call.mode = 1;
  EXPECT_FALSE(List("<Down>", call).returned);
  EXPECT_EQ(Keys(), Sequence(1, 7, 10));
  call.mode = 0;
  EXPECT_FALSE(List("", call).returned);
  EXPECT_EQ(KeyOn(1), "R0007");
  call.mode = 1;
  EXPECT_EQ(List("<Down><Down><Enter>", call).result, "R0003   ");
}

TEST_F(ListRecordsTest, ADataFileLockedElsewhereGivesTheNoticeAndAnEmptyResult) {
  Build({});
  // The other channel takes its lock after the table is open, so the data-file test fails before
  // the index is locked or a window drawn.
  const Outcome o = List("<Enter>", {}, [] {
    ASSERT_TRUE(platform::OpenFile(kOther, "T.DAT", 28));
    ASSERT_TRUE(platform::LockFile(kOther));
  });
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.result, "");
  EXPECT_EQ(Screen(), screen_);
  EXPECT_EQ(Tones(200), 1);  // the alert of the notice
  EXPECT_EQ(Tones(300), 1);
  EXPECT_EQ(platform::WaitKey(), "\r");  // the list took no key
  Open(kOther + 1, "T", 8);
  EXPECT_TRUE(platform::LockFile(kOther + 1));  // the index was not left locked
}

// The list's "data file" is here the index itself, opened once more: its reads are
// another workstation's, refused while the list holds the index.
TEST_F(ListRecordsTest, TheIndexStaysLockedWhileTheListIsOpen) {
  Table t;
  t.keys = 1;
  Build(t);
  // Runs once the fixture has opened the table. The data-file test comes before the list locks the
  // index and still passes; the reads of the first page come after it and are refused.
  const auto dataOnIndex = [] {
    platform::CloseFile(kData);
    ASSERT_TRUE(platform::OpenFile(kData, "T.INX", 28));
  };
  EXPECT_FALSE(List("", {}, dataOnIndex).returned);  // waiting at the operator's prompt
  EXPECT_EQ(Tones(200), 6);                          // the data-file test passed; six waits
  const std::string prompt = codec::Tis(u8" ระบบแฟ้มงานถูกใช้อยู่ : กด [R]etry ");
  EXPECT_EQ(Row(25, 5, prompt.size()), prompt);

  const Outcome o = List("<Esc><Esc>", {}, dataOnIndex);  // give up waiting, then leave
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.result, "");
  EXPECT_EQ(Screen(), screen_);
  Open(kOther, "T", 8);
  EXPECT_TRUE(platform::LockFile(kOther));  // released when the list was left
}

// Blanks as long as the key tell an empty table from a list left with Esc, which gives an empty
// text. Language 0 takes the Thai notice, 1 and 2 the English one.
TEST_F(ListRecordsTest, AnEmptyTableFlashesItsNoticeAndGivesKeyLengthBlanks) {
  for (const int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    Table t;
    t.keys = 0;
    Build(t);
    Call call;
    call.language = static_cast<std::int16_t>(language);
    const Outcome o = List("<Enter>", call);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(o.result, "        ");
    EXPECT_EQ(Screen(), screen_);
    EXPECT_EQ(Tones(200), 1);
    Open(kOther, "T", 8);
    EXPECT_TRUE(platform::LockFile(kOther));
  }
}

// Each case spoils one thing, and error 63 must come up at the first step that meets it; with an
// empty script that is the opening of the list. A loop that went unnoticed would hang the test
// instead of failing it.
TEST_F(ListRecordsTest, ADamagedIndexGoesToTheErrorPromptAndTheListNeverRunsOffOrLoops) {
  using indexfile::detail::NodeView;
  // Links the root node to itself, so a walk past its last entry comes back to its first.
  const auto loopToRoot = [this](int k, std::int32_t root, std::int32_t) {
    EditNode(kIndex, k, root, [&](NodeView& v) { v.SetNextLink(root); });
  };
  struct Case {
    const char* name;
    int keys;
    std::function<void(int k, std::int32_t root, std::int32_t leaf)> damage;
    const char* script;
    std::int16_t keyLength;
  } cases[] = {
      {"a chain looping back to the root, at Ctrl+End", 30, loopToRoot, "<C-End>", 8},
      {"a chain looping back to the root, paging on", 30, loopToRoot, "<PgDn><PgDn><PgDn><PgDn>", 8},
      {"a loop met by the search", 30, loopToRoot, "<F7>nothing<Enter>", 8},
      {"a branch node counting 61 entries", 7,
       [this](int k, std::int32_t root, std::int32_t) { EditNode(kIndex, k, root, [](NodeView& v) { v.SetCount(61); }); },
       "", 8},
      {"a leaf counting 61 entries", 7,
       [this](int k, std::int32_t, std::int32_t leaf) { EditNode(kIndex, k, leaf, [](NodeView& v) { v.SetCount(61); }); },
       "", 8},
      {"a leaf number outside the file", 7,
       [this](int k, std::int32_t root, std::int32_t) {
         EditNode(kIndex, k, root, [](NodeView& v) { v.SetPointer(1, 5000); });
       },
       "", 8},
      {"a key length that does not match the file", 7, [](int, std::int32_t, std::int32_t) {}, "", 9},
      {"an index an update was cut short in", 7,
       [](int, std::int32_t, std::int32_t) {
         indexfile::IndexHeader marked;
         ASSERT_TRUE(indexfile::ReadIndexHeader(kIndex, marked));
         marked.updateInProgress = true;
         ASSERT_TRUE(indexfile::WriteIndexHeader(kIndex, marked));
       },
       "", 8},
  };
  const std::string prompt = codec::Tis(u8"  มีสิ่งผิดปกติ หมายเลข  63 : กด [R]etry / Esc = หยุดการทำงาน ");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table t;
    t.keys = c.keys;
    Build(t);
    indexfile::IndexHeader h;
    ASSERT_TRUE(indexfile::ReadIndexHeader(kIndex, h));
    indexfile::BranchNode root;
    // The root is read before the damage is done, since it gives the number of the leaf that one
    // of the cases edits.
    ASSERT_TRUE(indexfile::ReadBranchNode(kIndex, t.k, h.rootNode, root));
    c.damage(t.k, h.rootNode, root.leaves[0]);
    Call call;
    call.keyLength = c.keyLength;
    Outcome o = List(c.script, call);
    EXPECT_FALSE(o.returned);
    EXPECT_EQ(o.status, 3);  // the keys ran out at the prompt
    EXPECT_EQ(Row(25, 15, prompt.size()), prompt);
    // R tries again and meets the same damage, as the file has not changed; the second prompt then
    // takes the Esc, which ends the program with status 0 instead of 3.
    o = List(std::string(c.script) + "R<Esc>", call);  // once more, then end the program
    EXPECT_FALSE(o.returned);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(Tones(3000), 4);  // the alarm of each prompt
  }
}

// These cases are refused from the arguments alone, before the data-file test: top 12 with 10
// lines needs row 12 + 10 + 4 = 26 of 25.
TEST_F(ListRecordsTest, ArgumentsThatDescribeNoUsableListAreRefusedWithError5) {
  Build({});
  struct Case {
    const char* name;
    std::int16_t top, left, rows, fields;
  } cases[] = {
      {"no lines", 3, 5, 0, 2},
      {"below the screen", 12, 5, 10, 2},
      {"above the screen", 0, 5, 10, 2},
      {"left of the screen", 3, 0, 10, 2},
      {"no fields", 3, 5, 10, 0},
      {"more fields than widths", 3, 5, 10, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart("<Enter>");
    OpenTable();
    const std::string before = Screen();
    std::vector<int> codes;
    // The list sets its own trap only after checking the arguments, so the error arrives here.
    // Skip lets the call go on to its empty return.
    platform::TrapScope trap([&](int code) {
      codes.push_back(code);
      return platform::TrapAnswer::Skip;
    });
    editor::FieldTable form;
    EXPECT_EQ(ListRecords(kIndex, c.top, c.left, c.rows, 1, "", table_.widths, c.fields, 8, 0, form), "");
    EXPECT_EQ(codes, std::vector<int>{5});
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(platform::WaitKey(), "\r");
  }
  // A window too wide for the screen is known only from the key count.
  Call wide;
  // With 7 keys the right edge would fall on column 45 + 41 + 1 = 87. By then the library's error
  // handler is active and takes the R, and the index is locked, so its release is tested at the
  // end.
  wide.left = 45;
  const Outcome o = List("R", wide);
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.result, "");
  EXPECT_EQ(Screen(), screen_);
  Open(kOther, "T", 8);
  EXPECT_TRUE(platform::LockFile(kOther));
}

TEST_F(ListRecordsTest, F1ShowsTheListsHelpInTheLanguageGivenAndTheListGoesOn) {
  Build({});
  struct Case {
    std::int16_t language;
    bool english;  // of the first attempt: there is no help file here, so its error box shows
  } cases[] = {{0, false}, {1, true}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Call call;
    call.language = c.language;
    // The script ends at the first attempt's error box, which leaves its text on the screen.
    EXPECT_FALSE(List("<F1>", call).returned);
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += Row(row, 1, 80);
    EXPECT_EQ(shown.find("Found error") != std::string::npos, c.english);
    EXPECT_EQ(shown.find(codec::Tis(u8"พบข้อผิดพลาด")) != std::string::npos, !c.english);

    EXPECT_FALSE(List("", call).returned);
    const std::string open = Screen();
    EXPECT_FALSE(List("<F1>xx", call).returned);  // a key for each attempt's error box
    EXPECT_EQ(Screen(), open);
    EXPECT_FALSE(List("<F1>xx<Down>", call).returned);
    EXPECT_EQ(CursorLine(), 2);
  }
}

// The bottom edge is row 25 in each case, and left 38 puts the right edge on column 38 + 41 + 1 =
// 80. Cells kept beyond the frame would lie off the screen there, yet Esc must still bring back
// the whole picture.
TEST_F(ListRecordsTest, AWindowAtTheScreensEdgesKeepsOnlyTheCellsOnTheScreen) {
  Build({});
  struct Case {
    std::int16_t top, left, rows;
  } cases[] = {{1, 1, 20}, {1, 80 - 42, 20}, {15, 2, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    Call call;
    call.top = c.top;
    call.left = c.left;
    call.rows = c.rows;
    EXPECT_FALSE(List("<Down>", call).returned);
    EXPECT_EQ(Attribute(c.top, c.left), 0x70);
    EXPECT_EQ(Attribute(c.top + c.rows + 4, c.left + InnerWidth() + 1), 0x70);
    EXPECT_EQ(CursorLine(), 2);
    const Outcome o = List("<Down><Esc>", call);
    EXPECT_TRUE(o.returned);
    EXPECT_EQ(Screen(), screen_);
  }
}

}  // namespace
}  // namespace browse
