/*
 * Checks cursor edits, slices and key decoding against tables of cases, each giving an input and
 * its exact result. One loop per table calls the function and names the case when a check fails,
 * so a new edge case is one more row. The edits keep the length of the text: a blank at the end
 * makes up for a removed byte, and an inserted one pushes the last byte out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/editor.h"
#include "editor/internal.h"

namespace editor {
namespace {

TEST(TextHelpers, BackspaceRemovesTheCharacterBeforeTheCursorAndKeepsTheLength) {
  struct Case {
    const char* text;
    float p;
    const char* expected;
    // The cursor moves left even where nothing is erased, so 9 becomes 8 while the text stays.
    // Halves are exact in a float, so plain equality will do.
    float pAfter;
  } cases[] = {
      {"abcd", 3, "acd ", 2},
      {"abcd", 2, "bcd ", 1},
      {"abcd", 5, "abc ", 4},
      {"abcd", 1, "abcd", 0},   // nothing before the first position
      {"abcd", 9, "abcd", 8},   // beyond the text
      {"abcd", -4, "abcd", -5},
      {"abcd", 3.5f, "acd ", 2.5f},  // 2.5 indexes position 2 (a half goes to even)
      {"", 2, "", 1},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    float p = c.p;
    BackspaceAt(text, p);
    EXPECT_EQ(text, c.expected) << c.text << " at " << c.p;
    EXPECT_EQ(p, c.pAfter) << c.text << " at " << c.p;
  }
}

TEST(TextHelpers, DeleteTakesOutTheCharacterAtTheCursorAndKeepsTheLength) {
  // For 5 the part before the cursor is already all of abcd, so the added blank is a fifth byte
  // and is cut off again.
  struct Case {
    const char* text;
    float p;
    const char* expected;
  } cases[] = {
      {"abcd", 1, "bcd "}, {"abcd", 2, "acd "}, {"abcd", 4, "abc "},
      {"abcd", 5, "abcd"}, {"abcd", 0, "abcd"}, {"abcd", -7, "abcd"},
      {"", 1, ""},         {"\xA1\xD5\xA2", 2, "\xA1\xA2 "},  // a Thai vowel is a position
  };
  for (const auto& c : cases) EXPECT_EQ(DeleteAt(c.text, c.p), c.expected) << c.text << " at " << c.p;
  EXPECT_EQ(DeleteAt("abcd", std::nanf("")), "abcd");
}

TEST(TextHelpers, InsertPutsTheCharacterInFrontOfTheCursorAndDropsTheLast) {
  // Position 0 is raised to 1 and inserts in front, but 4 in a text of three is refused, not
  // appended.
  struct Case {
    const char* text;
    float p;
    const char* expected;
  } cases[] = {
      {"abc", 2, "axb"}, {"abc", 1, "xab"}, {"abc", 3, "abx"},
      {"abc", 4, "abc"}, {"abc", 0, "xab"}, {"", 1, ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    InsertAt('x', text, c.p);
    EXPECT_EQ(text, c.expected) << c.text << " at " << c.p;
  }
}

TEST(TextHelpers, SlicesTakeOnlyWhatTheTextHasOrPadWithBlanks) {
  // First -1 with count 4 asks for positions -1 to 2: Slice gives the two that exist, PaddedSlice
  // puts them behind two blanks.
  struct Case {
    long long first, count;
    const char* slice;
    const char* padded;
  } cases[] = {
      {1, 3, "abc", "abc"}, {4, 4, "de", "de  "}, {-1, 4, "ab", "  ab"},
      {9, 2, "", "  "},     {2, 0, "", ""},       {3, -5, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detail::Slice("abcde", c.first, c.count), c.slice) << c.first << "," << c.count;
    EXPECT_EQ(detail::PaddedSlice("abcde", c.first, c.count), c.padded) << c.first << "," << c.count;
  }
}

TEST(KeyDecoder, PrintableCharactersAreTypedAndControlCharactersActAsTheirKeys) {
  using detail::KeyAction;
  using namespace std::string_literals;
  struct Case {
    // A std::string because extended keys start with a zero byte, which would end a C string; only
    // that byte tells Home from G.
    std::string key;
    KeyAction action;
    // The OtherExtended rows expect 300 plus the second byte: 0x3B is 59 and gives 359.
    float value;
  } cases[] = {
      {"\0\x47"s, KeyAction::Home, 71},   {"G", KeyAction::Character, 71},
      {"\0\x48"s, KeyAction::Leave, 72},  {"H", KeyAction::Character, 72},
      {"\0\x53"s, KeyAction::Delete, 83}, {"S", KeyAction::Character, 83},
      {"\x0f", KeyAction::Confirm, 15},   {"\0\x0f"s, KeyAction::Confirm, 15},
      {"\r", KeyAction::Confirm, 13},     {"\x1b", KeyAction::Escape, 27},
      {"\x08", KeyAction::Backspace, 8},  {"\t", KeyAction::Ignore, 9},
      {"\x0e", KeyAction::Control, 14},   {"\x19", KeyAction::Control, 25},
      {"\x0a", KeyAction::Control, 10},   {"\x01", KeyAction::Character, 1},
      {"\0\x3b"s, KeyAction::OtherExtended, 359}, {"\0\x44"s, KeyAction::OtherExtended, 368},
      {"\0\x49"s, KeyAction::OtherExtended, 373}, {"\0\x51"s, KeyAction::OtherExtended, 381},
      {"\xA1", KeyAction::Character, 0xA1}, {"\xFB", KeyAction::Character, 0xFB},
  };
  for (const auto& c : cases) {
    const detail::KeyPress press = detail::DecodeKey(c.key);
    EXPECT_EQ(press.action, c.action) << "key code " << c.value;
    EXPECT_EQ(press.value, c.value) << "key code " << c.value;
  }
}

}  // namespace
}  // namespace editor
