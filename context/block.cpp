/*
 * Turns a set of context fields into a fixed block of 25 bytes and back, and a block into the two
 * 50-character forms. PackBlock checks the fields and lays them out by the header's spans, then
 * Scramble scatters the bytes; Unscramble and UnpackBlock undo these two steps in reverse order.
 * PlainForm has no way back, since it keeps ten of the bytes. The functions share no state, and
 * refused input comes back as nullopt.
 */
#include "context/block.h"

#include <array>
#include <cassert>

namespace context {
namespace {

constexpr int kPairOffset = 32;
constexpr int kModesBase = 11;
constexpr int kModesLimit = 8;
constexpr int kZeroByte12 = 255;
constexpr int kLargestByte = 255;
constexpr std::int32_t kLargestProgramNumber = 99'999'999;

unsigned char At(std::string_view text, Span span) {
  return static_cast<unsigned char>(text[span.position - 1]);
}

void Put(std::string& text, Span span, std::string_view bytes) {
  text.replace(span.position - 1, bytes.size(), bytes);
}

// As much of the caller's text as the block holds.
std::string_view TextPart(std::string_view text) { return text.substr(0, kContextTextBytes.width); }

void PutByte(std::string& text, Span span, int value) {
  text[span.position - 1] = static_cast<char>(value);
}

// The limits follow from the room in the block: 99 999 999 is four pairs of 99, and byte 8 starts
// at 1 because, unlike byte 12, it has no substitute for 0. The text is searched no further than
// the three characters that get stored.
bool Fits(const ContextFields& f) {
  return f.programNumber >= 0 && f.programNumber <= kLargestProgramNumber && f.contextByte8 >= 1 &&
         f.contextByte8 <= kLargestByte && f.language >= 0 && f.language <= kModesLimit &&
         f.displayMode >= 0 && f.displayMode <= kModesLimit && f.contextByte12 >= 0 &&
         f.contextByte12 <= kLargestByte &&
         TextPart(f.contextText).find('\0') == std::string_view::npos;
}

// SplitMix64: small, and the same arrangement for the same seed.
std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

std::string_view Bytes(std::string_view text, Span span) {
  // substr throws when it starts beyond the end, so a span that lies past the text is answered
  // here.
  if (span.position > text.size()) return {};
  return text.substr(span.position - 1, span.width);
}

std::optional<std::string> PackBlock(const ContextFields& fields, std::string_view passedOn) {
  if (!Fits(fields)) return std::nullopt;
  std::string block(kBlockLength, ' ');
  std::int32_t rest = fields.programNumber;
  // Fills the pairs from last to first, because the remainder yields the lowest digits first:
  // 1050501 gives 1, 5, 5, 1, stored as 33, 37, 37, 33.
  for (std::size_t pair = kProgramNumberBytes.width; pair-- > 0;) {
    block[kProgramNumberBytes.position - 1 + pair] = static_cast<char>(rest % 100 + kPairOffset);
    rest /= 100;
  }
  Put(block, kContextTextBytes, TextPart(fields.contextText));
  PutByte(block, kByte8, fields.contextByte8);
  // The limit of 8 keeps both digits apart: 8 and 8 give 99, read back as 99 / 10 - 1 and 99 % 10
  // - 1, while a display mode of 9 would carry into the tens.
  PutByte(block, kModesByte, kModesBase + 10 * fields.language + fields.displayMode);
  PutByte(block, kByte12, fields.contextByte12 == 0 ? kZeroByte12 : fields.contextByte12);
  Put(block, kPassedOn, passedOn.substr(0, kPassedOn.width));
  return block;
}

ContextFields UnpackBlock(std::string_view block) {
  assert(block.size() == kBlockLength);
  ContextFields fields;
  for (std::size_t pair = 0; pair < kProgramNumberBytes.width; ++pair)
    fields.programNumber = fields.programNumber * 100 +
                           (At(block, {kProgramNumberBytes.position + pair, 1}) - kPairOffset);
  fields.contextText = std::string(Bytes(block, kContextTextBytes));
  fields.contextByte8 = At(block, kByte8);
  fields.language = static_cast<std::int16_t>(At(block, kModesByte) / 10 - 1);
  fields.displayMode = static_cast<std::int16_t>(At(block, kModesByte) % 10 - 1);
  const int byte12 = At(block, kByte12);
  fields.contextByte12 = static_cast<std::int16_t>(byte12 == kZeroByte12 ? 0 : byte12);
  return fields;
}

std::string Scramble(std::string_view block, std::uint64_t seed) {
  assert(block.size() == kBlockLength);
  std::string stored(kStoredLength, '\0');
  std::array<bool, kBlockLength + 1> used{};
  for (std::size_t m = 0; m < kBlockLength; ++m) {
    std::size_t j = 0;
    do {
      // Scales the upper 32 bits to 0 to 24 and adds 1; a number already used is drawn again.
      j = 1 + static_cast<std::size_t>(((NextRandom(seed) >> 32) * kBlockLength) >> 32);
    } while (used[j]);
    used[j] = true;
    // With m = 0 and j = 7, position 1 gets the value 14 and position 14 gets block byte 1.
    stored[2 * m] = static_cast<char>(2 * j);
    stored[2 * j - 1] = block[m];
  }
  return stored;
}

std::optional<std::string> Unscramble(std::string_view stored) {
  if (stored.size() < kStoredLength) return std::nullopt;
  std::string block(kBlockLength, ' ');
  std::array<bool, kStoredLength + 1> seen{};
  for (std::size_t m = 0; m < kBlockLength; ++m) {
    const auto position = static_cast<unsigned char>(stored[2 * m]);
    // Twenty-five different even values from 2 to 50 must be all of them, so passing this test
    // each time proves the arrangement complete.
    if (position < 2 || position > kStoredLength || position % 2 != 0 || seen[position])
      return std::nullopt;
    seen[position] = true;
    block[m] = stored[position - 1];
  }
  return block;
}

std::string PlainForm(std::string_view block) {
  std::string plain(kStoredLength, ' ');
  Put(plain, kPlainBytes, Bytes(block, kPlainBytes));
  return plain;
}

}  // namespace context
