// The record list on real table files, through the headless console: the window, paging,
// the find prompt and the search, the cross-reference file, the locks, and damaged indexes.
#include <gtest/gtest.h>

#include <functional>

#include "browse/browse.h"
#include "codec/codec.h"
#include "console/shared_tables.h"
#include "indexfile/index_file_fixture.h"

namespace browse {
namespace {

constexpr int kIndex = 1, kData = 2, kCrossReference = 3;
constexpr int kOther = 7;  // another workstation's open file

std::string Numbered(std::string prefix, int n) {
  const std::string digits = std::to_string(n);
  return prefix + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Field k of the record of key n: the key "R0001" first, then "F<k>:0001".
std::string DefaultField(int n, std::size_t k) {
  return k == 0 ? Numbered("R", n) : Numbered("F" + std::to_string(k) + ":", n);
}

struct Table {
  int keys = 7;
  std::vector<std::int32_t> widths = {8, 20};
  int k = 8;
  bool crossReference = false;  // data records in reverse order, found through T.XRF
  std::function<std::string(int, std::size_t)> field = DefaultField;
};

struct Call {
  std::int16_t top = 3, left = 5, rows = 10, language = 1;
  std::string heading = "CODE     NAME";
  std::int16_t keyLength = 8, mode = 0;
};

struct Outcome {
  bool returned;  // false: the program ended inside (the key script ran out: status 3)
  std::string result;
  int status = 0;
};

class ListRecordsTest : public indexfile::testing::IndexFiles {
 protected:
  static int RecordLength(const Table& t) {
    int length = 0;
    for (const std::int32_t w : t.widths) length += std::abs(w);
    return length;
  }

  // T.INX with the keys, T.DAT with their records (and T.XRF with mode 1).
  void Build(const Table& t) {
    table_ = t;
    Restart();
    ASSERT_TRUE(indexfile::CreateIndexFiles("T", static_cast<std::int16_t>(t.k)));
    OpenTable();
    for (int n = 1; n <= t.keys; ++n) {
      const auto r = Run(kIndex, indexfile::OpAdd, DefaultField(n, 0));
      ASSERT_EQ(r.status, indexfile::StatusOk);
      std::int32_t dataRecord = r.recordNumber;
      if (t.crossReference) {
        dataRecord = t.keys + 1 - r.recordNumber;
        std::uint8_t reference[4];
        codec::PutInt32(reference, 0, dataRecord);
        ASSERT_TRUE(platform::WriteRecord(kCrossReference, r.recordNumber, reference));
      }
      std::string record;
      for (std::size_t k = 0; k < t.widths.size(); ++k) {
        record += codec::PadRight(t.field(n, k), static_cast<std::size_t>(std::abs(t.widths[k])));
      }
      ASSERT_TRUE(platform::WriteRecord(kData, dataRecord,
                                        {reinterpret_cast<const std::uint8_t*>(record.data()), record.size()}));
    }
  }

  void OpenTable() {
    Open(kIndex, "T", table_.k);
    ASSERT_TRUE(platform::OpenFile(kData, "T.DAT", RecordLength(table_)));
    if (table_.crossReference) {
      ASSERT_TRUE(platform::OpenFile(kCrossReference, "T.XRF", 4));
    }
  }

  // The record list on a screen full of letters, with these keys.
  Outcome List(const std::string& keys, const Call& call = {}, const std::function<void()>& before = {}) {
    call_ = call;
    Restart(keys);
    OpenTable();
    platform::KitInit(1);
    console::AllocateSharedTables();
    for (int row = 1; row <= 25; ++row) {
      platform::Locate(row, 1);
      platform::Print(std::string(row == 25 ? 79 : 80, static_cast<char>('a' + row)));
    }
    if (before) before();
    screen_ = Screen();
    try {
      const std::string result =
          ListRecords(kIndex, call.top, call.left, call.rows, call.language, call.heading, table_.widths,
                      static_cast<std::int16_t>(table_.widths.size()), call.keyLength, call.mode);
      return {true, result};
    } catch (const platform::ProgramEnd& end) {
      return {false, "", end.status};
    }
  }

  // The window as the documented geometry places it.
  int Digits() const { return static_cast<int>(std::to_string(table_.keys).size()); }
  int InnerWidth() const {
    int w = Digits() + 6;
    for (const std::int32_t width : table_.widths) w += width > 0 ? width + 3 : 0;
    return w;
  }
  int LineRow(int line) const { return call_.top + 3 + line; }
  int KeyColumn() const { return call_.left + Digits() + 7; }
  // The key shown on a list line ("" for blanks), and its running number with the dot.
  std::string KeyOn(int line) const {
    const std::string key = Row(LineRow(line), KeyColumn(), 5);
    return key == "     " ? "" : key;
  }
  std::string NumberOn(int line) const { return Row(LineRow(line), call_.left + 4, static_cast<std::size_t>(Digits()) + 1); }
  // A running number as a line shows it: right-aligned in the number's positions, a dot.
  std::string Number(int n) const {
    const std::string digits = std::to_string(n);
    return std::string(static_cast<std::size_t>(Digits()) - digits.size(), ' ') + digits + ".";
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (int line = 1; line <= call_.rows; ++line) keys.push_back(KeyOn(line));
    return keys;
  }
  // The line under the cursor bar, 0 for none.
  int CursorLine() const {
    int found = 0;
    for (int line = 1; line <= call_.rows; ++line) {
      if (Attribute(LineRow(line), call_.left + 1) == 0x70) {
        EXPECT_EQ(found, 0) << "two cursor lines";
        found = line;
      }
    }
    return found;
  }
  std::string FindLine() const { return Row(call_.top + 1, call_.left + 1, static_cast<std::size_t>(InnerWidth())); }
  std::string FindField(std::size_t length) const { return Row(call_.top + 1, call_.left + 18, length); }
  static std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

  static std::vector<std::string> Sequence(int from, int to, int lines) {
    std::vector<std::string> keys;
    for (int n = from; n <= to; ++n) keys.push_back(Numbered("R", n));
    keys.resize(static_cast<std::size_t>(lines));
    return keys;
  }

  Table table_;
  Call call_;
  std::string screen_;
};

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

TEST_F(ListRecordsTest, FieldsOfWidthZeroOrBelowAreReadButNeverShownOrSearched) {
  Table t;
  t.widths = {10, -4, 30};
  t.field = [](int n, std::size_t k) {
    return k == 0 ? Numbered("R", n) : k == 1 ? Numbered("X", n).substr(0, 1) + Numbered("", n).substr(1) : Numbered("NAME", n);
  };
  const int keyColumn = 5 + 1 + 7;         // left + digits + 7
  const int nameColumn = keyColumn + 13;   // after the key's 10 bytes and 3 columns
  struct Case {
    const char* script;
    int first;         // key on line 1
    int markedColumn;  // the column the separator's marker stands under
  } cases[] = {
      {"", 1, keyColumn},
      {"<A-F2>", 1, nameColumn},
      {"<A-F2><A-F3>", 1, nameColumn},  // there is no third shown column
      {"<A-F2><A-F1>", 1, keyColumn},
      {"<A-F2><F7>NAME0005<Enter>", 5, nameColumn},
      {"<F7>NAME0005<Enter>", 7, keyColumn},         // column 1 is the key
      {"<A-F2><F7>X005<Enter>", 7, nameColumn},      // only in the field not shown
      {"<F7>X005<Enter>", 7, keyColumn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Build(t);
    EXPECT_FALSE(List(c.script).returned);
    EXPECT_EQ(InnerWidth(), 1 + 6 + 13 + 33);
    EXPECT_EQ(KeyOn(1), Numbered("R", c.first));
    EXPECT_EQ(Row(LineRow(1), nameColumn, 8), Numbered("NAME", c.first));
    EXPECT_EQ(Row(LineRow(1), call_.left + 1, static_cast<std::size_t>(InnerWidth())).find('X'), std::string::npos);
    EXPECT_EQ(CursorLine(), 1);
    EXPECT_EQ(Row(call_.top + 3, c.markedColumn - 1, 3), "\x10\x18\x11");
  }
}

TEST_F(ListRecordsTest, TheLetterAOpensTheFindPromptLikeF7) {
  Build({});
  for (const char* script : {"<F7>", "A", "<Down>A"}) {
    SCOPED_TRACE(script);
    EXPECT_FALSE(List(script).returned);  // the keys ran out in the prompt
    EXPECT_EQ(Row(call_.top + 1, call_.left + 2, 16), codec::Tis(u8"FIND / ค้นหา  : "));
    EXPECT_EQ(FindField(static_cast<std::size_t>(InnerWidth() - 18)), Blanks(InnerWidth() - 18));
    EXPECT_EQ(Attribute(call_.top + 1, call_.left + 18), 0x78);  // the field under edit
  }
}

TEST_F(ListRecordsTest, FindSearchesFromTheLineAfterTheCursor) {
  Table t;
  t.keys = 30;
  Build(t);
  struct Case {
    const char* script;
    int first;
  } cases[] = {
      {"<F7>R0005<Enter>", 5},
      {"<Down><Down><F7>R0003<Enter>", 30},  // only the cursor line matches: it is skipped
      {"<Down><Down><F7>R00<Enter>", 4},
      {"<F7>R0025<Enter>", 25},              // two pages on
      {"<F7>nothing<Enter>", 30},            // no match: the last record, no notice
      {"<F7>R0025<Enter><F7>R0024<Enter>", 30},
      {"<F7>F1:0012<Enter>", 30},            // column 1 is the key
      {"<A-F2><F7>F1:0012<Enter>", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(List(c.script).returned);
    EXPECT_EQ(KeyOn(1), Numbered("R", c.first));
    EXPECT_EQ(NumberOn(1), Number(c.first));
    EXPECT_EQ(CursorLine(), 1);
    EXPECT_EQ(FindLine(), Blanks(InnerWidth()));
  }
}

TEST_F(ListRecordsTest, EscAfterAFindClearsTheFieldAndTheRememberedTextComesBack) {
  Build({});
  const std::string r5 = codec::PadRight("R0005", static_cast<std::size_t>(InnerWidth() - 18));
  const std::string blank = Blanks(InnerWidth() - 18);
  struct Case {
    const char* script;
    bool returned;
    const char* result;
    const std::string* offered;  // the find prompt is open with this text; null: not open
  } cases[] = {
      {"<F7>R0005<Enter><Esc>", false, "", nullptr},  // the first Esc only clears the field
      {"<F7>R0005<Enter><Esc><Esc>", true, "", nullptr},
      {"<F7>R0005<Enter><Esc><Enter>", true, "R0005   ", nullptr},
      {"<F7>R0005<Enter><Esc><F7>", false, "", &r5},
      {"<F7>R0005<Enter><F7>", false, "", &r5},
      {"<F7>R0005<Enter><F7>R0007<Up>", false, "", &r5},  // another ending key: the remembered text
      {"<F7>R0005<Enter><F7>R0007<F1>", false, "", &r5},
      {"<F7><Enter>", false, "", &blank},                 // a blank text is edited again
      {"<F7>R0005<Esc><F7>", false, "", &blank},          // Esc forgets the text
      {"<F7>R0005<Esc><Esc>", false, "", nullptr},        // the field still held the text
      {"<F7>R0005<Esc><Esc><Esc>", true, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome o = List(c.script);
    EXPECT_EQ(o.returned, c.returned);
    EXPECT_EQ(o.result, c.result);
    if (c.returned) {
      EXPECT_EQ(Screen(), screen_);
    } else if (c.offered != nullptr) {
      EXPECT_EQ(Row(call_.top + 1, call_.left + 2, 16), codec::Tis(u8"FIND / ค้นหา  : "));
      EXPECT_EQ(FindField(c.offered->size()), *c.offered);
    } else {
      EXPECT_EQ(FindLine(), Blanks(InnerWidth()));
    }
  }
}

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

TEST_F(ListRecordsTest, AfterAFindOnlyTheFindLineInsideTheFrameIsBlanked) {
  Build({});
  for (const int left : {5, 37}) {  // at 37 the frame ends at column 79
    SCOPED_TRACE(left);
    Call call;
    call.left = static_cast<std::int16_t>(left);
    EXPECT_FALSE(List("<F7>R0003<Enter>", call).returned);
    const int row = call.top + 1, right = left + InnerWidth() + 1;
    EXPECT_EQ(FindLine(), Blanks(InnerWidth()));
    EXPECT_EQ(Attribute(row, left), 0x70);
    EXPECT_EQ(Attribute(row, right), 0x70);
    for (int column = right + 3; column <= 80; ++column) {
      EXPECT_EQ(Row(row, column, 1)[0], 'a' + row) << column;
    }
    EXPECT_EQ(Row(row + 1, left + 2, 3), "NO.");
  }
}

TEST_F(ListRecordsTest, AListTooNarrowForTheFindFieldOnlySoundsTheAlert) {
  Table t;
  t.widths = {8};  // w = 1 + 6 + 11 = 18
  Build(t);
  EXPECT_FALSE(List("").returned);
  const std::string still = Screen();
  struct Case {
    const char* script;
    int alerts;
  } cases[] = {{"<F7>", 1}, {"A", 1}, {"<F7>A<F7>", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(List(c.script).returned);
    EXPECT_EQ(Screen(), still);
    EXPECT_EQ(Tones(200), c.alerts);
  }
}

TEST_F(ListRecordsTest, ADamagedIndexGoesToTheErrorPromptAndTheListNeverRunsOffOrLoops) {
  using indexfile::detail::NodeView;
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
    ASSERT_TRUE(indexfile::ReadBranchNode(kIndex, t.k, h.rootNode, root));
    c.damage(t.k, h.rootNode, root.leaves[0]);
    Call call;
    call.keyLength = c.keyLength;
    Outcome o = List(c.script, call);
    EXPECT_FALSE(o.returned);
    EXPECT_EQ(o.status, 3);  // the keys ran out at the prompt
    EXPECT_EQ(Row(25, 15, prompt.size()), prompt);
    o = List(std::string(c.script) + "R<Esc>", call);  // once more, then end the program
    EXPECT_FALSE(o.returned);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(Tones(3000), 4);  // the alarm of each prompt
  }
}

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
    platform::TrapScope trap([&](int code) {
      codes.push_back(code);
      return platform::TrapAnswer::Skip;
    });
    EXPECT_EQ(ListRecords(kIndex, c.top, c.left, c.rows, 1, "", table_.widths, c.fields, 8, 0), "");
    EXPECT_EQ(codes, std::vector<int>{5});
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(platform::WaitKey(), "\r");
  }
  // A window too wide for the screen is known only from the key count.
  Call wide;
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
