/*
 * Checks the block layout byte by byte, then both stored forms against the block they came from.
 * The packing tests cover exact bytes, the round trip at the ends of the ranges and the refusals
 * just outside them. The scrambling tests use fixed seeds, so a failure repeats on the next run.
 */
#include "context/block.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using context::ContextFields;

// Split in two because a hex escape takes in every hex digit that follows, and the c would become
// part of \x0c. The eight characters are one short of the span's nine.
const std::string kPassedOn =
    "ab\x36\x0c"
    "c123";  // year byte 54, month byte 12

TEST(PackBlock, StoresEveryValueAsANonZeroByte) {
  const ContextFields fields{"AB", 7, 1050501, 1, 2, 0};
  const std::optional<std::string> block = context::PackBlock(fields, kPassedOn);
  ASSERT_TRUE(block);
  ASSERT_EQ(block->size(), context::kBlockLength);
  EXPECT_EQ(block->substr(0, 4), "\x21\x25\x25\x21");  // 33 37 37 33
  EXPECT_EQ(block->substr(4, 3), "AB ");
  EXPECT_EQ((*block)[7], 7);
  EXPECT_EQ(block->substr(8, 2), "  ");
  // Index 10 is byte 11: 11 + 10 * 1 + 2 = 23.
  EXPECT_EQ((*block)[10], 23);
  // Where char is signed, 255 would compare as -1 without the cast.
  EXPECT_EQ(static_cast<unsigned char>((*block)[11]), 255);
  EXPECT_EQ(block->substr(12, 9), kPassedOn + " ");
  // Bytes 22 to 25 belong to no field and keep the blanks the block starts with.
  EXPECT_EQ(block->substr(21), "    ");
  EXPECT_EQ(block->find('\0'), std::string::npos);
}

TEST(PackBlock, ReadsBackTheSameValues) {
  // The texts are three characters long because a shorter one comes back padded with blanks. The
  // rows reach both ends of the modes byte, 11 and 99, and 254 is the largest byte 12 that is
  // stored as itself.
  const ContextFields cases[] = {
      {"ABC", 1, 1050501, 0, 0, 1},
      {"   ", 255, 0, 8, 8, 0},
      {"XYZ", 128, 99999999, 3, 0, 254},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> block = context::PackBlock(c, kPassedOn);
    ASSERT_TRUE(block) << c.programNumber;
    const ContextFields back = context::UnpackBlock(*block);
    EXPECT_EQ(back.contextText, c.contextText) << c.programNumber;
    EXPECT_EQ(back.contextByte8, c.contextByte8) << c.programNumber;
    EXPECT_EQ(back.programNumber, c.programNumber);
    EXPECT_EQ(back.language, c.language) << c.programNumber;
    EXPECT_EQ(back.displayMode, c.displayMode) << c.programNumber;
    EXPECT_EQ(back.contextByte12, c.contextByte12) << c.programNumber;
  }
  const ContextFields plain{"", 1, 0, 0, 0, 0};
  EXPECT_EQ((*context::PackBlock(plain, kPassedOn))[10], 11);
}

TEST(PackBlock, RefusesValuesTheirBytesCannotHold) {
  // Each row breaks one limit and keeps the other values valid. The last text is built with its
  // length, since a plain literal would end at the zero byte.
  const ContextFields cases[] = {
      {"", 1, -1, 0, 0, 0}, {"", 1, 100000000, 0, 0, 0},
      {"", 0, 1, 0, 0, 0},  {"", 256, 1, 0, 0, 0},
      {"", 1, 1, 9, 0, 0},  {"", 1, 1, -1, 0, 0},
      {"", 1, 1, 0, 9, 0},  {"", 1, 1, 0, 0, 256},
      {"", 1, 1, 0, 0, -1}, {std::string("A\0B", 3), 1, 1, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(context::PackBlock(c, kPassedOn))
        << c.programNumber << " " << c.contextByte8 << " " << c.language << " " << c.displayMode
        << " " << c.contextByte12;
}

TEST(PackBlock, WritesByteTwelveOf255ItselfWhichReadsBackAsZero) {
  const std::optional<std::string> block = context::PackBlock({"", 1, 1, 0, 0, 255}, kPassedOn);
  ASSERT_TRUE(block);
  EXPECT_EQ(static_cast<unsigned char>((*block)[11]), 255);
  EXPECT_EQ(context::UnpackBlock(*block).contextByte12, 0);
}

std::string SampleBlock() { return *context::PackBlock({"ABC", 1, 1050501, 0, 0, 1}, kPassedOn); }

TEST(Scramble, NamesEveryEvenPositionOnceAndReadsBack) {
  const std::string block = SampleBlock();
  std::set<std::string> texts;
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    const std::string stored = context::Scramble(block, seed);
    ASSERT_EQ(stored.size(), context::kStoredLength);
    std::set<int> positions;
    // Even indexes are the odd positions, counted from 1, which hold the position numbers.
    for (std::size_t i = 0; i < stored.size(); i += 2) positions.insert(stored[i]);
    EXPECT_EQ(positions.size(), 25u) << seed;
    EXPECT_EQ(*positions.begin(), 2) << seed;
    EXPECT_EQ(*positions.rbegin(), 50) << seed;
    // A refused text would be nullopt, which equals no string, so this also proves that the form
    // was accepted.
    EXPECT_EQ(context::Unscramble(stored), block) << seed;
    EXPECT_EQ(context::Scramble(block, seed), stored) << seed;
    texts.insert(stored);
  }
  EXPECT_EQ(texts.size(), 20u);
}

TEST(Unscramble, RefusesWhatNoWriterLeft) {
  const std::string stored = context::Scramble(SampleBlock(), 42);
  // The indexes are even, so each case damages a position number: two below 2, two above 50, one
  // odd, and one that repeats the next number.
  struct Case {
    std::size_t index;
    char position;
  } cases[] = {{0, 0}, {2, 1}, {4, 51}, {6, 127}, {8, 3}, {10, stored[12]}};
  for (const auto& c : cases) {
    std::string bad = stored;
    bad[c.index] = c.position;
    EXPECT_FALSE(context::Unscramble(bad)) << c.index << " " << int(c.position);
  }
  EXPECT_FALSE(context::Unscramble(stored.substr(0, 49)));
  // The plain form has the right length but repeats the blank, 32, as a position number.
  EXPECT_FALSE(context::Unscramble(context::PlainForm(SampleBlock())));
}

TEST(PlainForm, KeepsBytesTwelveToTwentyOneInPlace) {
  const std::string block = SampleBlock();
  const std::string plain = context::PlainForm(block);
  // 11 blanks, the 10 kept bytes and 29 blanks make up the 50 characters.
  EXPECT_EQ(plain, std::string(11, ' ') + block.substr(11, 10) + std::string(29, ' '));
}

}  // namespace
