// Terminal input as keys of the keyboard model: one byte, or a zero byte and the DOS scan
// code. Pure: the caller reads the bytes and the clock, the decoder only looks at them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// How long an Esc byte waits for the rest of a key sequence before it counts as the Esc
// key itself.
inline constexpr double kEscTimeout = 0.1;

// Terminals that send Shift+F1 and Shift+F2 as the codes other terminals use for F11 and
// F12 (rxvt, the Linux console).
// The terminal profile says which one a terminal speaks.
enum class KeyDialect { Xterm, ShiftedF11 };

struct DecodedKeys {
  std::vector<std::string> keys;
  std::string rest;  // the start of a key still waiting for its remaining bytes
};

// Decodes the bytes read so far. `quietSeconds` is the time since the last byte arrived:
// from kEscTimeout on, an unfinished sequence is taken as typed (a lone Esc is Esc).
DecodedKeys DecodeKeys(std::string_view bytes, double quietSeconds,
                       KeyDialect dialect = KeyDialect::Xterm);

}  // namespace platform::detail
