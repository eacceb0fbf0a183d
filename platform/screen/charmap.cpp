// How a screen byte looks: ASCII and TIS-620 Thai as the codec reads them, and the rest by
// the table below (the DOS glyphs for the control codes, the Thai font's frame pieces at
// 0x87-0x9F, its shade at 0x86 and its blank at 0xA0). The README shows the same table.
#include "codec/codec.h"
#include "platform/screen/screen.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<char32_t, 32> kControlGlyphs = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// 0x80 to 0xA0.
constexpr std::array<char32_t, 33> kUpperGlyphs = {
    U'\u00B7', U'\u00B7', U'\u00B7', U'\u00B7', U'\u00B7', U'\u00B7',  // 80-85 unused
    U'\u2592',                                                         // 86 shade
    U'\u2500', U'\u2502', U'\u250C', U'\u2510', U'\u2514', U'\u2518',  // 87-8C single frame
    U'\u251C', U'\u2524', U'\u252C', U'\u2534', U'\u253C',             // 8D-91 single tees, cross
    U'\u2550', U'\u2551', U'\u2554', U'\u2557', U'\u255A', U'\u255D',  // 92-97 double frame
    U'\u2560', U'\u2563', U'\u2566', U'\u2569', U'\u256C',             // 98-9C double tees, cross
    U'\u2588', U'\u2584', U'\u2580',                                   // 9D-9F blocks
    U' '};                                                             // A0 blank

}  // namespace

char32_t ScreenCharacter(std::uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return U'\u2302';
  if (byte >= 0x80 && byte <= 0xA0) return kUpperGlyphs[byte - 0x80];
  return codec::Tis620Character(byte).value_or(U'\u00B7');  // a dot for bytes TIS-620 leaves unassigned
}

}  // namespace platform
