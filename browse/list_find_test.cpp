// The record list's find: the prompt, the search column, the search from the line after
// the cursor, Esc after a find, and what the find leaves on the screen.
#include <gtest/gtest.h>

#include "browse/list_test_fixture.h"

namespace browse {
namespace {

using testing::Call;
using testing::ListRecordsTest;
using testing::Numbered;
using testing::Outcome;
using testing::Table;

TEST_F(ListRecordsTest, FieldsOfWidthZeroOrBelowAreReadButNeverShownOrSearched) {
  Table t;
  t.widths = {10, -4, 30};
  t.field = [](int n, std::size_t k) {
    return k == 0 ? Numbered("R", n) : k == 1 ? "X" + Numbered("", n).substr(1) : Numbered("NAME", n);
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

// The find prompt is field 70 of the caller's form table: a find text an earlier list left
// there is cleared by the first Esc, which keeps the list open, and the list leaves the
// field as it stands at the end.
TEST_F(ListRecordsTest, TheFindFieldIsTheCallersFieldSeventy) {
  Build({});
  const std::size_t length = static_cast<std::size_t>(InnerWidth() - 18);
  const std::string r5 = codec::PadRight("R0005", length);
  struct Case {
    const char* left;  // field 70's text before the call
    const char* script;
    bool returned;
    const char* result;
    std::string after;  // field 70's text afterwards
  } cases[] = {
      {"R0005", "<Esc>", false, "", "     "},  // cleared, the list still open
      {"R0005", "<Esc><Esc>", true, "", "     "},
      {"R0005", "<Esc><Enter>", true, "R0001   ", "     "},
      {"R0005", "<Enter>", true, "R0001   ", "R0005"},  // untouched without a find or an Esc
      {"     ", "<Esc>", true, "", "     "},
      {"", "<Esc>", true, "", ""},
      {"", "<F7>R0005<Enter><Enter>", true, "R0005   ", r5},
      {"", "<F7>R0005<Enter><Esc>", false, "", std::string(length, ' ')},
      {"R0002", "<F7><Esc><Esc>", true, "", std::string(length, ' ')},  // the prompt offers no old text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " " + c.script);
    const Outcome o = List(c.script, {}, [&] { form_.FieldText[70] = c.left; });
    EXPECT_EQ(o.returned, c.returned);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(form_.FieldText[70], c.after);
  }
  // A find sets the field up where the prompt stands.
  EXPECT_EQ(form_.FieldRow[70], call_.top + 1);
  EXPECT_EQ(form_.FieldCol[70], call_.left + 18);
  EXPECT_EQ(form_.FieldLen[70], static_cast<std::int16_t>(length));
  EXPECT_EQ(form_.FieldType[70], 0);
}

// Nothing of the caller's form but field 70 acts on the list: a grid descriptor in field
// 69 draws no grid while the find prompt is edited, and a table without field 70 is left
// as it is.
TEST_F(ListRecordsTest, NoOtherFieldOfTheCallersFormIsUsedOrChanged) {
  Build({});
  const Outcome grid = List("<F7>R0005<Enter><Enter>", {}, [&] {
    form_.FieldText[69] = ",3,20,0,3,";
    form_.FieldText[5] = "kept";
    editor::GridLines() = {"GRID HEADER", "GRID LINE 1", "GRID LINE 2", "GRID LINE 3"};
  });
  EXPECT_EQ(grid.result, "R0005   ");
  EXPECT_EQ(Screen(), screen_);
  EXPECT_EQ(form_.FieldText[69], ",3,20,0,3,");
  EXPECT_EQ(form_.FieldText[5], "kept");
  editor::GridLines().clear();

  const Outcome small = List("<F7>R0005<Enter><Esc><Esc>", {}, [&] { form_ = editor::FieldTable(20); });
  EXPECT_TRUE(small.returned);
  EXPECT_EQ(small.result, "");
  EXPECT_EQ(form_.FieldText.size(), 21u);
  EXPECT_EQ(form_.FieldRow.size(), 21u);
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


}  // namespace
}  // namespace browse
