/*
 * Holds the UTF-8 reader and writer to exact bytes, then to each other. One table gives the
 * reader's kind, length and character for inputs at the edges of the lead-byte ranges; a second
 * gives the writer's exact output. A final loop sends every Unicode scalar value through the
 * writer and back through the reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec/codec.h"

namespace {

using Kind = codec::Utf8Read::Kind;

// Lets a failed comparison print a word instead of the enumerator's raw value.
std::string KindName(Kind kind) {
  switch (kind) {
    case Kind::Character: return "character";
    case Kind::Truncated: return "truncated";
    case Kind::Malformed: return "malformed";
  }
  return "?";
}

TEST(Utf8, TheReaderTakesOnlyWellFormedSequences) {
  struct Case {
    // A hex escape swallows every hex digit after it, so "\xE0" "AA" has to be split. A literal
    // also ends at its first NUL when made into a string, hence the counted constructor for the
    // NUL case.
    std::string bytes;
    Kind kind;
    char32_t character;  // for a character
    // For malformed input, the bytes accepted before the offending one, but at least 1. In E0 B8
    // 41 the B8 fits the range A0-BF and 41 fails at index 2, so the length is 2.
    std::size_t length;
  } cases[] = {
      {"A", Kind::Character, U'A', 1},
      {std::string(1, '\0'), Kind::Character, 0, 1},
      {"\x7F", Kind::Character, 0x7F, 1},
      {"\xC2\x80", Kind::Character, 0x80, 2},
      {"\xDF\xBF", Kind::Character, 0x7FF, 2},
      {"\xE0\xA0\x80", Kind::Character, 0x800, 3},
      {"\xE0\xB8\x81" "rest", Kind::Character, 0x0E01, 3},  // only the first character
      {"\xED\x9F\xBF", Kind::Character, 0xD7FF, 3},
      {"\xEE\x80\x80", Kind::Character, 0xE000, 3},
      {"\xEF\xBF\xBF", Kind::Character, 0xFFFF, 3},
      {"\xF0\x90\x80\x80", Kind::Character, 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", Kind::Character, 0x10FFFF, 4},
      // Stray continuation bytes and bytes that start nothing.
      {"\x80", Kind::Malformed, 0, 1},
      {"\xBF" "A", Kind::Malformed, 0, 1},
      {"\xF5\x80\x80\x80", Kind::Malformed, 0, 1},
      {"\xFF", Kind::Malformed, 0, 1},
      // Overlong forms.
      {"\xC0\x80", Kind::Malformed, 0, 1},
      {"\xC1\xBF", Kind::Malformed, 0, 1},
      {"\xE0\x80\x80", Kind::Malformed, 0, 1},
      {"\xE0\x9F\xBF", Kind::Malformed, 0, 1},
      {"\xF0\x80\xB8\x81", Kind::Malformed, 0, 1},  // ก in four bytes
      {"\xF0\x8F\xBF\xBF", Kind::Malformed, 0, 1},
      // Surrogates, and beyond U+10FFFF.
      {"\xED\xA0\x80", Kind::Malformed, 0, 1},
      {"\xED\xBF\xBF", Kind::Malformed, 0, 1},
      {"\xF4\x90\x80\x80", Kind::Malformed, 0, 1},
      // A sequence broken off by a byte that cannot continue it: the bytes before that one.
      {"\xE0" "AA", Kind::Malformed, 0, 1},
      {"\xE0\xB8" "A", Kind::Malformed, 0, 2},
      {"\xF0\x9F\x98" "A", Kind::Malformed, 0, 3},
      {"\xE0\xB8\xE0\xB8\x81", Kind::Malformed, 0, 2},
      // The text ends inside a character.
      {"\xC3", Kind::Truncated, 0, 1},
      {"\xE0", Kind::Truncated, 0, 1},
      {"\xE0\xB8", Kind::Truncated, 0, 2},
      {"\xF0\x9F\x98", Kind::Truncated, 0, 3},
  };
  for (const auto& c : cases) {
    const codec::Utf8Read read = codec::ReadUtf8(c.bytes);
    const std::string input = ::testing::PrintToString(c.bytes);
    EXPECT_EQ(KindName(read.kind), KindName(c.kind)) << input;
    EXPECT_EQ(read.length, c.length) << input;
    if (c.kind == Kind::Character) {
      EXPECT_EQ(read.character, c.character) << input;
    }
  }
}

// U+0E01 lies between 0x800 and 0xFFFF, so it takes three bytes: E0 | 0, 80 | 0x38 and 80 | 0x01
// give E0 B8 81.
TEST(Utf8, TheWriterGivesTheShortestFormThatTheReaderReadsBack) {
  struct Case {
    char32_t character;
    std::string bytes;
  } cases[] = {
      {U'A', "A"},
      {0x7FF, "\xDF\xBF"},
      {0x0E01, "\xE0\xB8\x81"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},    // a surrogate is no character
      {0x110000, "\xEF\xBF\xBD"},  // nor is anything beyond U+10FFFF
  };
  for (const auto& c : cases) {
    std::string out;
    codec::AppendUtf8(out, c.character);
    EXPECT_EQ(out, c.bytes) << "U+" << std::hex << static_cast<unsigned>(c.character);
  }
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Skips the surrogates, which the writer turns into U+FFFD and which would therefore not read
    // back as themselves.
    if (c == 0xD800) c = 0xE000;
    std::string out;
    codec::AppendUtf8(out, c);
    const codec::Utf8Read read = codec::ReadUtf8(out);
    ASSERT_EQ(KindName(read.kind), "character") << "U+" << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(read.character, c);
    ASSERT_EQ(read.length, out.size()) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
