#include "platform/files/held_blocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::detail::HeldBlocks;

// A file of `size` bytes, byte i holding i % 251, that counts the reads made of it.
struct Server {
  std::size_t size;
  int reads = 0;
  platform::detail::Failure Read(std::span<std::uint8_t> bytes, off_t offset) {
    ++reads;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(offset) + i;
      bytes[i] = at < size ? static_cast<std::uint8_t>(at % 251) : 0;
    }
    return {};
  }
};

TEST(HeldBlocks, EachBlockIsReadOnceWhileHeldAndTheOldestGivesWayToANewOne) {
  constexpr std::size_t kBlock = HeldBlocks::kBlockBytes;
  Server server{(HeldBlocks::kMostBlocks + 6) * kBlock - 100};
  HeldBlocks held;
  const auto read = [&](std::span<std::uint8_t> b, off_t o) { return server.Read(b, o); };
  std::vector<std::uint8_t> image(3 * kBlock);
  ASSERT_FALSE(held.Read(image, static_cast<off_t>(kBlock / 2), read));  // across 4 blocks
  EXPECT_EQ(server.reads, 4);
  for (std::size_t i = 0; i < image.size(); ++i) ASSERT_EQ(image[i], (kBlock / 2 + i) % 251) << i;
  ASSERT_FALSE(held.Read(std::span(image).first(10), 5, read));
  EXPECT_EQ(server.reads, 4);
  const std::vector<std::uint8_t> wrote(20, 0xEE);
  held.Wrote(wrote, static_cast<off_t>(kBlock - 10));
  ASSERT_FALSE(held.Read(std::span(image).first(30), static_cast<off_t>(kBlock - 15), read));
  EXPECT_EQ(image[4], (kBlock - 11) % 251);
  EXPECT_EQ(image[5], 0xEE);
  EXPECT_EQ(image[24], 0xEE);
  EXPECT_EQ(image[25], (kBlock + 10) % 251);
  // The whole file and beyond, more blocks than are held: read block by block, the end of
  // the file as zeros; the blocks held longest gave way.
  std::vector<std::uint8_t> all((HeldBlocks::kMostBlocks + 8) * kBlock);
  const int beforeWhole = server.reads;
  ASSERT_FALSE(held.Read(all, 0, read));
  EXPECT_EQ(server.reads, beforeWhole + static_cast<int>(HeldBlocks::kMostBlocks + 8) - 4);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i >= kBlock - 10 && i < kBlock + 10) continue;
    ASSERT_EQ(all[i], i < server.size ? i % 251 : 0) << i;
  }
  const int afterWhole = server.reads;
  ASSERT_FALSE(held.Read(std::span(all).last(10), static_cast<off_t>(all.size() - 10), read));
  EXPECT_EQ(server.reads, afterWhole);  // the last block is held
  ASSERT_FALSE(held.Read(std::span(image).first(10), 5, read));
  EXPECT_EQ(server.reads, afterWhole + 1);  // the first gave way
  held.Forget();
  ASSERT_FALSE(held.Read(std::span(image).first(10), 5, read));
  EXPECT_EQ(server.reads, afterWhole + 2);
}

TEST(HeldBlocks, AFailedReadHoldsNothing) {
  HeldBlocks held;
  std::vector<std::uint8_t> image(10);
  EXPECT_EQ(held.Read(image, 0, [](std::span<std::uint8_t>, off_t) { return platform::detail::Failure(5); }).dosError, 5);
  EXPECT_TRUE(held.Empty());
}

}  // namespace
