// The 25-byte context block and its two stored forms of 50 characters. No byte of a block
// is 0: every value that could be 0 is stored offset or mapped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace context {

inline constexpr std::size_t kBlockLength = 25;
inline constexpr std::size_t kStoredLength = 50;

// A run of bytes, positions counted from 1, in the block and in the plain form alike.
struct Span {
  std::size_t position;
  std::size_t width;
};

inline constexpr Span kProgramNumberBytes{1, 4};  // four pairs of digits, each + 32
inline constexpr Span kContextTextBytes{5, 3};
inline constexpr Span kByte8{8, 1};
inline constexpr Span kModesByte{11, 1};  // 11 + 10 * language + display mode
inline constexpr Span kByte12{12, 1};     // 0 stored as 255
inline constexpr Span kPassedOn{13, 9};
inline constexpr Span kPlainBytes{12, 10};
inline constexpr Span kPeriodYear{16, 1};  // yy of the Buddhist year 25yy
inline constexpr Span kPeriodMonth{17, 1};
inline constexpr Span kNumberText{19, 3};

// The part of `text` under a span; what the text lacks is not there.
std::string_view Bytes(std::string_view text, Span span);

struct ContextFields {
  std::string contextText;
  std::int16_t contextByte8 = 1;
  std::int32_t programNumber = 0;
  std::int16_t language = 0;
  std::int16_t displayMode = 0;
  std::int16_t contextByte12 = 0;
};

// The block of the fields with the passed-on bytes; nullopt when a value does not fit.
std::optional<std::string> PackBlock(const ContextFields& fields, std::string_view passedOn);
ContextFields UnpackBlock(std::string_view block);

// The scrambled form: the odd position 2m - 1 names the even position that holds block
// byte m; the arrangement is drawn from the seed.
std::string Scramble(std::string_view block, std::uint64_t seed);
// The block of a scrambled form; nullopt when its odd positions do not name every even
// position exactly once.
std::optional<std::string> Unscramble(std::string_view stored);

// The plain form: block bytes 12 to 21 in place, blanks elsewhere.
std::string PlainForm(std::string_view block);

}  // namespace context
