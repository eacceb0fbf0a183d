// Each key sequence is read by the parser of the protocol that sends it: CSI (ESC [) with
// xterm's modifier parameter, rxvt's modifier finals and modifyOtherKeys / CSI u; SS3
// (ESC O); the Linux console's ESC [ [; ESC as the Alt prefix; UTF-8 for Thai letters.
#include "platform/screen/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "codec/codec.h"

namespace platform::detail {
namespace {

enum class KeyId { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
                   Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, Count };

// Ordered by precedence: when a key comes with several modifiers, the highest one counts.
enum Variant { kPlain, kShift, kAlt, kCtrl };

// The BIOS scan codes of each key, plain / Shift / Alt / Ctrl.
constexpr std::array<std::array<std::uint8_t, 4>, static_cast<int>(KeyId::Count)> kScanCodes{{
    {59, 84, 104, 94},   {60, 85, 105, 95},   {61, 86, 106, 96},   {62, 87, 107, 97},
    {63, 88, 108, 98},   {64, 89, 109, 99},   {65, 90, 110, 100},  {66, 91, 111, 101},
    {67, 92, 112, 102},  {68, 93, 113, 103},  {133, 135, 139, 137}, {134, 136, 140, 138},
    {71, 71, 151, 119},  {72, 72, 152, 141},  {73, 73, 153, 132},  {75, 75, 155, 115},
    {77, 77, 157, 116},  {79, 79, 159, 117},  {80, 80, 160, 145},  {81, 81, 161, 118},
    {82, 82, 162, 146},  {83, 83, 163, 147}}};

struct Special {
  KeyId id;
  Variant variant;
};

struct TildeCode {
  int code;
  Special key;
};

// ESC [ code ~ (VT220 style, used by every terminal for the editing keys).
constexpr std::array<TildeCode, 18> kTildeCodes{{
    {1, {KeyId::Home, kPlain}},  {2, {KeyId::Ins, kPlain}},   {3, {KeyId::Del, kPlain}},
    {4, {KeyId::End, kPlain}},   {5, {KeyId::PgUp, kPlain}},  {6, {KeyId::PgDn, kPlain}},
    {7, {KeyId::Home, kPlain}},  {8, {KeyId::End, kPlain}},   {11, {KeyId::F1, kPlain}},
    {12, {KeyId::F2, kPlain}},   {13, {KeyId::F3, kPlain}},   {14, {KeyId::F4, kPlain}},
    {15, {KeyId::F5, kPlain}},   {17, {KeyId::F6, kPlain}},   {18, {KeyId::F7, kPlain}},
    {19, {KeyId::F8, kPlain}},   {20, {KeyId::F9, kPlain}},   {21, {KeyId::F10, kPlain}}}};

// Codes 23 and up: F11 and F12 for xterm, Shift+F1 to Shift+F10 for rxvt and the console.
constexpr std::array<TildeCode, 2> kXtermHighCodes{{
    {23, {KeyId::F11, kPlain}}, {24, {KeyId::F12, kPlain}}}};
constexpr std::array<TildeCode, 10> kShiftedHighCodes{{
    {23, {KeyId::F1, kShift}}, {24, {KeyId::F2, kShift}}, {25, {KeyId::F3, kShift}},
    {26, {KeyId::F4, kShift}}, {28, {KeyId::F5, kShift}}, {29, {KeyId::F6, kShift}},
    {31, {KeyId::F7, kShift}}, {32, {KeyId::F8, kShift}}, {33, {KeyId::F9, kShift}},
    {34, {KeyId::F10, kShift}}}};

struct FinalKey {
  char final;
  Special key;
};

// Final letters of ESC [ ... and ESC O ...
constexpr std::array<FinalKey, 14> kLetterFinals{{
    {'A', {KeyId::Up, kPlain}},    {'B', {KeyId::Down, kPlain}}, {'C', {KeyId::Right, kPlain}},
    {'D', {KeyId::Left, kPlain}},  {'H', {KeyId::Home, kPlain}}, {'F', {KeyId::End, kPlain}},
    {'P', {KeyId::F1, kPlain}},    {'Q', {KeyId::F2, kPlain}},   {'R', {KeyId::F3, kPlain}},
    {'S', {KeyId::F4, kPlain}},    {'a', {KeyId::Up, kShift}},   {'b', {KeyId::Down, kShift}},
    {'c', {KeyId::Right, kShift}}, {'d', {KeyId::Left, kShift}}}};

// rxvt's finals after the code: ~ plain, $ Shift, ^ Ctrl, @ Ctrl+Shift.
constexpr std::array<std::pair<char, Variant>, 4> kRxvtFinals{{
    {'~', kPlain}, {'$', kShift}, {'^', kCtrl}, {'@', kCtrl}}};

// The Linux console's ESC [ [ A to E.
constexpr std::array<FinalKey, 5> kConsoleFinals{{
    {'A', {KeyId::F1, kPlain}}, {'B', {KeyId::F2, kPlain}}, {'C', {KeyId::F3, kPlain}},
    {'D', {KeyId::F4, kPlain}}, {'E', {KeyId::F5, kPlain}}}};

// ESC O with a lower-case final: rxvt's Ctrl+arrows and the application keypad.
constexpr std::array<std::pair<char, char>, 18> kKeypadFinals{{
    {'M', '\r'}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'},
    {'o', '/'},  {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'},  {'w', '7'}, {'x', '8'}, {'y', '9'}}};
constexpr std::array<FinalKey, 4> kSs3CtrlArrows{{
    {'a', {KeyId::Up, kCtrl}}, {'b', {KeyId::Down, kCtrl}}, {'c', {KeyId::Right, kCtrl}},
    {'d', {KeyId::Left, kCtrl}}}};

// Alt with a letter or digit: the scan code of that key, a to z, then 0 to 9.
constexpr std::array<std::uint8_t, 26> kAltLetters{
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47,
    17, 45, 21, 44};
constexpr std::array<std::uint8_t, 10> kAltDigits{129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

constexpr std::uint8_t kShiftTabScan = 15;
constexpr std::uint8_t kCtrlTabScan = 148;
constexpr std::uint8_t kCtrlTwoScan = 3;  // Ctrl+@ (Ctrl+Space, Ctrl+2): a zero byte
constexpr std::size_t kLongestSequence = 40;

std::string Extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

std::string SpecialText(Special key) {
  return Extended(kScanCodes[static_cast<int>(key.id)][key.variant]);
}

// One decoding step: the bytes it took and the key they make ("" for bytes that make no
// key, such as an unknown sequence).
struct Step {
  std::size_t length;
  std::string text;
  std::optional<Special> special;
};

Step KeyStep(std::size_t length, Special key) { return {length, SpecialText(key), key}; }
Step TextStep(std::size_t length, std::string text) { return {length, std::move(text), {}}; }

template <typename Table, typename Key>
auto Find(const Table& table, Key key) -> decltype(&table[0]) {
  auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == key; });
  return it == table.end() ? nullptr : &*it;
}

std::optional<Special> FindFinal(std::span<const FinalKey> table, char final) {
  for (const FinalKey& entry : table) {
    if (entry.final == final) return entry.key;
  }
  return std::nullopt;
}

std::optional<Special> FindTilde(std::span<const TildeCode> table, int code) {
  for (const TildeCode& entry : table) {
    if (entry.code == code) return entry.key;
  }
  return std::nullopt;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
Variant ModifierVariant(int parameter) {
  int bits = parameter - 1;
  if (bits <= 0) return kPlain;
  if (bits & 4) return kCtrl;
  if (bits & (2 | 8)) return kAlt;
  return kShift;
}

Special WithVariant(Special key, Variant variant) {
  return {key.id, std::max(key.variant, variant)};
}

// A Unicode character as the byte the program sees: ASCII, or a TIS-620 Thai letter.
std::optional<std::uint8_t> CharacterByte(std::uint32_t c) {
  if (c == 0) return std::nullopt;
  if (c == 0x7F) return 8;
  return codec::Tis620Byte(c);
}

std::optional<std::uint8_t> AltScan(std::uint32_t c) {
  if (c >= 'a' && c <= 'z') return kAltLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kAltLetters[c - 'A'];
  if (c >= '0' && c <= '9') return kAltDigits[c - '0'];
  return std::nullopt;
}

// Ctrl with a character, as a DOS keyboard gives it.
std::string CtrlText(std::uint32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return std::string(1, static_cast<char>(c & 0x1F));
  switch (c) {
    case '@': case ' ': case '2': return Extended(kCtrlTwoScan);
    case '[': case '\\': case ']': case '^': case '_': return std::string(1, static_cast<char>(c & 0x1F));
    case '\r': return "\n";
    case 0x08: case 0x7F: return "\x7f";
    case '\t': return Extended(kCtrlTabScan);
    default: break;
  }
  auto byte = CharacterByte(c);
  return byte ? std::string(1, static_cast<char>(*byte)) : std::string();
}

// A character reported with modifiers (modifyOtherKeys, CSI u).
std::string ModifiedCharacter(std::uint32_t c, int modifierParameter) {
  Variant variant = ModifierVariant(modifierParameter);
  if (variant == kCtrl) return CtrlText(c);
  if (variant == kAlt) {
    if (auto scan = AltScan(c)) return Extended(*scan);
  }
  if (c == '\t' && variant == kShift) return Extended(kShiftTabScan);
  if (variant == kShift && c >= 'a' && c <= 'z') c -= 'a' - 'A';
  auto byte = CharacterByte(c);
  return byte ? std::string(1, static_cast<char>(*byte)) : std::string();
}

std::vector<int> Parameters(std::string_view text) {
  std::vector<int> result(1, 0);
  bool inSubParameter = false;
  for (char c : text) {
    if (c == ';') {
      result.push_back(0);
      inSubParameter = false;
    } else if (c == ':') {
      inSubParameter = true;
    } else if (c >= '0' && c <= '9' && !inSubParameter) {
      result.back() = std::min(result.back() * 10 + (c - '0'), 0xFFFFF);
    }
  }
  return result;
}

int ParameterOr(const std::vector<int>& parameters, std::size_t index, int fallback) {
  return index < parameters.size() && parameters[index] != 0 ? parameters[index] : fallback;
}

// The key of a complete CSI sequence, from its parameter text and final byte.
std::optional<Special> CsiSpecial(const std::vector<int>& parameters, char final,
                                  KeyDialect dialect) {
  if (auto rxvt = Find(kRxvtFinals, final)) {
    int code = parameters[0];
    auto key = FindTilde(kTildeCodes, code);
    if (!key) {
      key = dialect == KeyDialect::Xterm ? FindTilde(kXtermHighCodes, code)
                                         : FindTilde(kShiftedHighCodes, code);
    }
    if (!key) return std::nullopt;
    return WithVariant(WithVariant(*key, rxvt->second),
                       ModifierVariant(ParameterOr(parameters, 1, 1)));
  }
  if (auto key = FindFinal(kLetterFinals, final)) {
    return WithVariant(*key, ModifierVariant(ParameterOr(parameters, 1, 1)));
  }
  return std::nullopt;
}

// ESC [ at `start`.
std::optional<Step> DecodeCsi(std::string_view bytes, std::size_t start, KeyDialect dialect) {
  std::size_t at = start + 2;
  if (at < bytes.size() && bytes[at] == '[') {
    if (at + 1 >= bytes.size()) return std::nullopt;
    auto key = FindFinal(kConsoleFinals, bytes[at + 1]);
    std::size_t length = at + 2 - start;
    return key ? KeyStep(length, *key) : TextStep(length, "");
  }
  std::size_t parameterStart = at;
  while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) ++at;
  std::size_t parameterEnd = at;
  // '$' is rxvt's Shift final; other intermediate bytes come before a final.
  while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F && bytes[at] != '$') ++at;
  if (at >= bytes.size()) {
    if (at - start > kLongestSequence) return TextStep(at - start, "");
    return std::nullopt;
  }
  char final = bytes[at];
  if (final != '$' && (final < 0x40 || final > 0x7E)) return TextStep(at - start, "");
  std::size_t length = at + 1 - start;
  std::string_view parameterText = bytes.substr(parameterStart, parameterEnd - parameterStart);
  bool privateForm = !parameterText.empty() && parameterText[0] >= '<';
  if (privateForm || parameterEnd != at) return TextStep(length, "");
  std::vector<int> parameters = Parameters(parameterText);
  if (final == 'Z') return TextStep(length, Extended(kShiftTabScan));
  if (final == 'u') {
    return TextStep(length, ModifiedCharacter(static_cast<std::uint32_t>(parameters[0]),
                                              ParameterOr(parameters, 1, 1)));
  }
  if (final == '~' && parameters[0] == 27) {
    return TextStep(length, ModifiedCharacter(static_cast<std::uint32_t>(ParameterOr(parameters, 2, 0)),
                                              ParameterOr(parameters, 1, 1)));
  }
  auto key = CsiSpecial(parameters, final, dialect);
  return key ? KeyStep(length, *key) : TextStep(length, "");
}

// ESC O at `start`: an optional modifier digit (old xterm) and a final.
std::optional<Step> DecodeSs3(std::string_view bytes, std::size_t start) {
  std::size_t at = start + 2;
  int modifier = 1;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
    modifier = bytes[at] - '0';
    ++at;
  }
  if (at >= bytes.size()) return std::nullopt;
  char final = bytes[at];
  std::size_t length = at + 1 - start;
  if (auto key = FindFinal(kSs3CtrlArrows, final)) return KeyStep(length, *key);
  if (auto key = FindFinal(kLetterFinals, final)) {
    return KeyStep(length, WithVariant(*key, ModifierVariant(modifier)));
  }
  auto keypad = Find(kKeypadFinals, final);
  return TextStep(length, keypad ? std::string(1, keypad->second) : std::string());
}

std::optional<Step> DecodeAt(std::string_view bytes, std::size_t at, bool timedOut,
                             KeyDialect dialect);

// ESC at `at`: a key sequence, ESC as the Alt prefix, or the Esc key.
std::optional<Step> DecodeEscape(std::string_view bytes, std::size_t at, bool timedOut,
                                 KeyDialect dialect) {
  const Step escKey = TextStep(1, "\x1b");
  if (at + 1 >= bytes.size()) {
    if (timedOut) return escKey;
    return std::nullopt;
  }
  char next = bytes[at + 1];
  if (next == '[' || next == 'O') {
    auto step = next == '[' ? DecodeCsi(bytes, at, dialect) : DecodeSs3(bytes, at);
    if (step) return step;
    if (!timedOut) return std::nullopt;
    if (next == '[' || at + 2 < bytes.size()) return escKey;
  }
  if (next == '\x1b') {
    bool sequenceFollows = at + 2 < bytes.size() && (bytes[at + 2] == '[' || bytes[at + 2] == 'O');
    if (at + 2 >= bytes.size() && !timedOut) return std::nullopt;
    if (!sequenceFollows) return escKey;
    auto inner = DecodeAt(bytes, at + 1, timedOut, dialect);
    if (!inner) return std::nullopt;
    if (!inner->special) return escKey;
    return KeyStep(inner->length + 1, WithVariant(*inner->special, kAlt));
  }
  if (auto scan = AltScan(static_cast<unsigned char>(next))) return TextStep(2, Extended(*scan));
  return escKey;
}

// A UTF-8 character at `at`; malformed UTF-8, or a character without a TIS-620 byte,
// makes no key.
std::optional<Step> DecodeUtf8(std::string_view bytes, std::size_t at, bool timedOut) {
  const codec::Utf8Read read = codec::ReadUtf8(bytes.substr(at));
  if (read.kind == codec::Utf8Read::Kind::Truncated && !timedOut) return std::nullopt;
  auto tis = read.kind == codec::Utf8Read::Kind::Character ? CharacterByte(read.character) : std::nullopt;
  return TextStep(read.length, tis ? std::string(1, static_cast<char>(*tis)) : "");
}

std::optional<Step> DecodeAt(std::string_view bytes, std::size_t at, bool timedOut,
                             KeyDialect dialect) {
  auto byte = static_cast<unsigned char>(bytes[at]);
  if (byte == 0x1B) return DecodeEscape(bytes, at, timedOut, dialect);
  if (byte >= 0x80) return DecodeUtf8(bytes, at, timedOut);
  if (byte == 0x00) return TextStep(1, Extended(kCtrlTwoScan));
  auto key = CharacterByte(byte);
  return TextStep(1, std::string(1, static_cast<char>(*key)));
}

}  // namespace

DecodedKeys DecodeKeys(std::string_view bytes, double quietSeconds, KeyDialect dialect) {
  DecodedKeys result;
  bool timedOut = quietSeconds >= kEscTimeout;
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto step = DecodeAt(bytes, at, timedOut, dialect);
    if (!step) {
      result.rest = std::string(bytes.substr(at));
      break;
    }
    if (!step->text.empty()) result.keys.push_back(std::move(step->text));
    at += step->length;
  }
  return result;
}

}  // namespace platform::detail
