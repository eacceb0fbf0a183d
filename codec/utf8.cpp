// UTF-8 as the Unicode standard defines its well-formed byte sequences: each lead byte
// allows only a narrower range for the byte after it, which is what rules out overlong
// forms, surrogates and values above U+10FFFF.
#include <array>

#include "codec/codec.h"

namespace codec {
namespace {

struct LeadRule {
  std::uint8_t first, last;            // the lead bytes this rule covers
  std::size_t length;                  // the bytes of the whole sequence
  std::uint8_t secondLow, secondHigh;  // the byte after the lead; later ones are 0x80-0xBF
};

constexpr std::array<LeadRule, 8> kLeadRules = {{
    {0xC2, 0xDF, 2, 0x80, 0xBF},  // 0xC0 and 0xC1 could only start overlong forms
    {0xE0, 0xE0, 3, 0xA0, 0xBF},  // below 0xA0: overlong
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},  // above 0x9F: the surrogates U+D800-U+DFFF
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},  // below 0x90: overlong
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},  // above 0x8F: beyond U+10FFFF
}};

const LeadRule* RuleFor(std::uint8_t lead) {
  for (const LeadRule& rule : kLeadRules) {
    if (lead >= rule.first && lead <= rule.last) return &rule;
  }
  return nullptr;  // a continuation byte, 0xC0, 0xC1 or 0xF5-0xFF
}

bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

}  // namespace

Utf8Read ReadUtf8(std::string_view utf8) {
  const auto lead = static_cast<std::uint8_t>(utf8.front());
  if (lead < 0x80) return {Utf8Read::Kind::Character, lead, 1};
  const LeadRule* rule = RuleFor(lead);
  if (rule == nullptr) return {Utf8Read::Kind::Malformed, 0, 1};
  char32_t c = lead & (0x7F >> rule->length);
  for (std::size_t k = 1; k < rule->length; ++k) {
    if (k == utf8.size()) return {Utf8Read::Kind::Truncated, 0, k};
    const auto byte = static_cast<std::uint8_t>(utf8[k]);
    const std::uint8_t low = k == 1 ? rule->secondLow : 0x80;
    const std::uint8_t high = k == 1 ? rule->secondHigh : 0xBF;
    if (byte < low || byte > high) return {Utf8Read::Kind::Malformed, 0, k};
    c = (c << 6) | (byte & 0x3F);
  }
  return {Utf8Read::Kind::Character, c, rule->length};
}

void AppendUtf8(std::string& out, char32_t character) {
  const char32_t c = IsScalarValue(character) ? character : U'\uFFFD';
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  const std::size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  constexpr std::array<std::uint8_t, 5> kLeadBits = {0, 0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLeadBits[length] | (c >> (6 * (length - 1))));
  for (std::size_t k = length - 1; k-- > 0;) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

}  // namespace codec
