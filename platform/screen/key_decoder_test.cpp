/*
 * Feeds byte strings to DecodeKeys and compares the keys and the unread rest with tables of
 * expected results. One table of complete sequences serves two tests: it is decoded whole, then
 * cut in two at each inner position with the first call's rest put in front of the later bytes.
 * The other tests cover the dialect that a terminal profile selects, the wait for an unfinished
 * sequence, and the shape of keys made from noise. Time is passed in as a number, so nothing here
 * sleeps or reads a clock. Keys are compared in printed form, so a failure shows their bytes in
 * hex.
 */
#include "platform/screen/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/screen/terminal_profile.h"

#include <cstdio>

namespace platform::detail {
namespace {

// An extended key: a zero byte, then the scan code. The braces matter, because with parentheses
// the zero would be taken as a count and the string would come out empty.
std::string X(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
// A key of one byte given by its number. Here the parentheses matter: braces would make a string
// of two characters, the first with the value 1.
std::string B(int byte) { return std::string(1, static_cast<char>(byte)); }

// Puts each key in its own brackets, so two keys never look like one longer key: {"a", "b"} gives
// "[ 61 ][ 62 ]", while {"ab"} would give "[ 61 62 ]". F1 prints as "[ 00 3B ]".
std::string Printable(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) {
    out += "[";
    // Taken as unsigned, because a negative char would widen to a negative int and print as
    // FFFFFFA1 instead of A1.
    for (unsigned char c : key) {
      // Room for a space, two hex digits and the closing zero, with one byte to spare.
      char hex[5];
      std::snprintf(hex, sizeof hex, " %02X", c);
      out += hex;
    }
    out += " ]";
  }
  return out;
}

// Shows input bytes in failure messages much as the tables write them: the Esc byte as \e, other
// bytes outside printable ASCII as \xNN, the rest unchanged.
std::string PrintableBytes(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) out += "\\e";
    else if (c < 0x20 || c >= 0x7F) {
      // Exactly enough for a backslash, an x, two hex digits and the closing zero.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

struct Case {
  // In most rows this is just a label for messages, but the dialect test also looks up a terminal
  // profile by it, so there it has to be a terminal name.
  const char* from;  // the terminal or protocol that sends these bytes
  // A plain literal ends at its first zero byte, so the Ctrl+Space row builds its string by count.
  // Some rows split a literal after an escape because a following letter such as "a" would be read
  // as one more hex digit.
  std::string bytes;
  std::vector<std::string> keys;
};

// What real terminals send for the keys the suite's programs read, all bytes at once.
const std::vector<Case> kCompleteSequences = {
    {"plain", "aZ7 ", {"a", "Z", "7", " "}},
    {"plain", "\r\t", {B(13), B(9)}},
    {"backspace as DEL", "\x7f", {B(8)}},
    {"backspace as BS", "\x08", {B(8)}},
    {"control letters", "\x01\x0a\x0e\x19", {B(1), B(10), B(14), B(25)}},
    {"Ctrl+Space", std::string(1, '\0'), {X(3)}},
    {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {X(59), X(60), X(61), X(62)}},
    {"xterm", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {X(63), X(64), X(65), X(66), X(67), X(68)}},
    {"xterm", "\x1b[1;2P\x1b[1;2S\x1b[15;2~\x1b[21;2~", {X(84), X(87), X(88), X(93)}},
    {"xterm", "\x1b[1;5P\x1b[1;5Q\x1b[17;5~\x1b[21;5~", {X(94), X(95), X(99), X(103)}},
    {"xterm", "\x1b[1;3P\x1b[1;3Q\x1b[20;3~\x1b[21;3~", {X(104), X(105), X(112), X(113)}},
    {"xterm Meta", "\x1b[1;9Q", {X(105)}},
    {"xterm Ctrl+Alt counts as Ctrl", "\x1b[1;7P", {X(94)}},
    {"xterm", "\x1b[A\x1b[B\x1b[C\x1b[D", {X(72), X(80), X(77), X(75)}},
    {"xterm application cursor", "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
     {X(72), X(80), X(77), X(75), X(71), X(79)}},
    {"xterm", "\x1b[H\x1b[F\x1b[1;5H\x1b[1;5F", {X(71), X(79), X(119), X(117)}},
    {"xterm", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {X(82), X(83), X(73), X(81)}},
    {"xterm", "\x1b[1;5D\x1b[1;5C\x1b[5;5~\x1b[6;5~", {X(115), X(116), X(132), X(118)}},
    {"xterm Shift+arrow is the arrow", "\x1b[1;2A", {X(72)}},
    {"xterm", "\x1b[Z", {X(15)}},
    {"xterm F11 F12", "\x1b[23~\x1b[24~", {X(133), X(134)}},
    {"old xterm SS3 modifier", "\x1bO2P\x1bO5R", {X(84), X(96)}},
    {"tmux/screen", "\x1b[1~\x1b[4~", {X(71), X(79)}},
    {"tmux extended keys", "\x1b[1;3Q\x1b[1;5H\x1b[6~", {X(105), X(119), X(81)}},
    {"tmux without xterm-keys: Alt as ESC prefix", "\x1b\x1bOQ\x1b\x1b[1~", {X(105), X(151)}},
    {"Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {X(59), X(60), X(61), X(62), X(63)}},
    {"rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {X(59), X(60), X(61), X(62)}},
    {"rxvt", "\x1b[7~\x1b[8~\x1b[7^\x1b[8^", {X(71), X(79), X(119), X(117)}},
    {"rxvt", "\x1b[11^\x1b[21^\x1b[11@", {X(94), X(103), X(94)}},
    {"rxvt", "\x1b\x1b[11~\x1b\x1b[21~", {X(104), X(113)}},
    {"rxvt", "\x1b[a\x1b[d\x1bOa\x1bOc", {X(72), X(75), X(141), X(116)}},
    {"rxvt", "\x1b[2$", {X(82)}},
    {"modifyOtherKeys", "\x1b[27;5;13~\x1b[27;2;9~\x1b[27;5;9~", {B(10), X(15), X(148)}},
    {"modifyOtherKeys", "\x1b[27;5;106~\x1b[27;3;120~\x1b[27;3;49~", {B(10), X(45), X(120)}},
    {"CSI u", "\x1b[13;5u\x1b[97;5u\x1b[97;3u\x1b[9;2u\x1b[27u", {B(10), B(1), X(30), X(15), B(27)}},
    {"CSI u with event type", "\x1b[106;5:1u", {B(10)}},
    {"CSI u Thai letter", "\x1b[3585u", {B(0xA1)}},
    {"Alt as ESC prefix", "\x1b" "a\x1bX\x1b" "0", {X(30), X(45), X(129)}},
    {"application keypad", "\x1bOM\x1bOp\x1bOy\x1bOk", {B(13), "0", "9", "+"}},
    {"UTF-8 Thai", "\xe0\xb8\x81\xe0\xb9\x88\xe0\xb9\x9b", {B(0xA1), B(0xE8), B(0xFB)}},
    {"UTF-8 Thai between letters", "a\xe0\xb8\xa0z", {"a", B(0xC0), "z"}},
    {"UTF-8 without a TIS-620 byte", "\xc3\xa9\xe2\x82\xac!", {"!"}},
    {"stray continuation bytes", "\x80\xbf" "a", {"a"}},
    {"malformed UTF-8: a cut-off lead, an overlong ก, a surrogate", "\xe0" "A\xf0\x80\xb8\x81\xed\xa0\x80" "b",
     {"A", "b"}},
    {"unknown sequences make no key", "\x1b[200~\x1b[I\x1b[?1;2c" "q", {"q"}},
    {"Esc twice with a key after", "\x1b\x1b" "a", {B(27), X(30)}},
};

TEST(KeyDecoder, SequencesOfRealTerminals) {
  for (const Case& c : kCompleteSequences) {
    // With no quiet time the decoder may not fall back on the timeout, so each sequence has to be
    // recognised by its bytes alone.
    DecodedKeys decoded = DecodeKeys(c.bytes, 0);
    EXPECT_EQ(Printable(decoded.keys), Printable(c.keys))
        << c.from << ": " << PrintableBytes(c.bytes);
    // A complete sequence leaves nothing waiting; a rest here would delay the key until more bytes
    // or the timeout came.
    EXPECT_EQ(decoded.rest, "") << c.from << ": " << PrintableBytes(c.bytes);
  }
}

// rxvt and the Linux console send Shift+F1 to Shift+F10 as codes 23 to 34.
TEST(KeyDecoder, ShiftedFunctionKeysOfRxvtAndTheConsole) {
  const std::vector<Case> cases = {
      {"linux", "\x1b[23~\x1b[24~\x1b[25~\x1b[26~\x1b[28~", {X(84), X(85), X(86), X(87), X(88)}},
      {"linux", "\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~", {X(89), X(90), X(91), X(92), X(93)}},
      {"rxvt", "\x1b[23^\x1b[21~", {X(94), X(68)}},
  };
  for (const Case& c : cases) {
    // The profile supplies the dialect, which decides what the same bytes mean: "\e[23~" is scan
    // code 84 here, but 133 in the table above, which is decoded with the default dialect.
    DecodedKeys decoded = DecodeKeys(c.bytes, 0, ProfileForTerminal(c.from).keys);
    EXPECT_EQ(Printable(decoded.keys), Printable(c.keys)) << c.from << ": " << PrintableBytes(c.bytes);
  }
}

struct TimedCase {
  std::string bytes;
  double quietSeconds;
  std::vector<std::string> keys;
  // Bytes the decoder must hand back unread. They are compared byte for byte, since a caller has
  // to put them in front of what it reads next.
  std::string rest;
};

// An unfinished sequence waits for its remaining bytes until the line has been quiet for
// the Esc timeout; then the bytes count as typed.
TEST(KeyDecoder, UnfinishedSequencesWaitForTheEscTimeout) {
  const double soon = kEscTimeout / 10;
  // Exactly the timeout and not a little more, so the rows also fix the boundary: at 0.1 s the
  // wait is already over.
  const double late = kEscTimeout;
  // Most rows come in pairs, the same bytes before and at the timeout. Then "\e[1;" falls apart
  // into Esc and three plain keys, "\eO" becomes the one key with scan code 24, and a cut-off Thai
  // letter disappears without making a key.
  const std::vector<TimedCase> cases = {
      {"\x1b", soon, {}, "\x1b"},
      {"\x1b", late, {B(27)}, ""},
      {"\x1b\x1b", soon, {}, "\x1b\x1b"},
      {"\x1b\x1b", late, {B(27), B(27)}, ""},
      {"ab\x1b[1;", soon, {"a", "b"}, "\x1b[1;"},
      {"\x1b[1;", late, {B(27), "[", "1", ";"}, ""},
      {"\x1b[", late, {B(27), "["}, ""},
      {"\x1bO", soon, {}, "\x1bO"},
      {"\x1bO", late, {X(24)}, ""},
      {"\x1b[[", soon, {}, "\x1b[["},
      {"\x1b\x1b[2", soon, {}, "\x1b\x1b[2"},
      {"\x1b\x1b[2", late, {B(27), B(27), "[", "2"}, ""},
      {"\xe0\xb8", soon, {}, "\xe0\xb8"},
      {"\xe0\xb8", late, {}, ""},
      {"x\x1b[A", soon, {"x", X(72)}, ""},
  };
  for (const TimedCase& c : cases) {
    DecodedKeys decoded = DecodeKeys(c.bytes, c.quietSeconds);
    EXPECT_EQ(Printable(decoded.keys), Printable(c.keys))
        << PrintableBytes(c.bytes) << " after " << c.quietSeconds << " s";
    EXPECT_EQ(decoded.rest, c.rest) << PrintableBytes(c.bytes) << " after " << c.quietSeconds << " s";
  }
}

// A sequence read in pieces decodes like the whole, whatever the split.
TEST(KeyDecoder, SequencesSplitAcrossReadsDecodeTheSame) {
  for (const Case& c : kCompleteSequences) {
    // Starts at 1 and stops before the end, so both pieces hold at least one byte; a row of a
    // single byte is not split at all.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      DecodedKeys first = DecodeKeys(c.bytes.substr(0, split), 0);
      // Joining the rest and the later bytes is the caller's part of the contract. Without it, a
      // sequence cut after its Esc would lose that byte.
      DecodedKeys second = DecodeKeys(first.rest + c.bytes.substr(split), 0);
      std::vector<std::string> keys = first.keys;
      keys.insert(keys.end(), second.keys.begin(), second.keys.end());
      EXPECT_EQ(Printable(keys), Printable(c.keys))
          << c.from << ": " << PrintableBytes(c.bytes) << " split at " << split;
    }
  }
}

// Checks the form of the keys rather than their values, on bytes that follow no protocol. Code
// that reads a key tells the two kinds apart by the leading zero byte, so a lone zero byte or an
// empty key would be ambiguous.
TEST(KeyDecoder, EveryKeyIsOneByteOrZeroAndScanCode) {
  std::string noise;
  // Fixed arithmetic instead of random numbers, so a failure repeats. The product alone would
  // repeat after 256 bytes; adding i / 13 shifts the pattern, as at i = 13, which gives 36 instead
  // of 35.
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + i / 13) % 256);
  // Once with the end of the noise free to wait, once with it taken as typed.
  for (double quiet : {0.0, kEscTimeout}) {
    DecodedKeys decoded = DecodeKeys(noise, quiet);
    for (const std::string& key : decoded.keys) {
      bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
      bool single = key.size() == 1 && key[0] != '\0';
      EXPECT_TRUE(extended || single) << Printable({key});
    }
    // However the noise ends, the bytes held back must stay few, or a caller that keeps joining
    // the rest to new input would carry a growing buffer.
    EXPECT_LE(decoded.rest.size(), 64u);
  }
}

}  // namespace
}  // namespace platform::detail
