/*
 * Checks that two plain letters become two keys in order, with nothing left over.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

namespace platform::detail {
namespace {

TEST(KeyDecoder, PlainLettersAreTheirBytes) {
  DecodedKeys decoded = DecodeKeys("ab", 0);
  EXPECT_EQ(decoded.keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(decoded.rest, "");
}

}  // namespace
}  // namespace platform::detail
