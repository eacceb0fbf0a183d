/*
 * Splits input into keys of one byte each, and picks a key dialect by how the terminal's name
 * begins.
 */
#include "platform/key_decoder.h"

namespace platform::detail {

KeyDialect DialectForTerminal(std::string_view term) {
  return term.starts_with("rxvt") || term.starts_with("linux") ? KeyDialect::ShiftedF11
                                                                : KeyDialect::Xterm;
}

DecodedKeys DecodeKeys(std::string_view bytes, double, KeyDialect) {
  DecodedKeys result;
  for (char c : bytes) result.keys.emplace_back(1, c);
  return result;
}

}  // namespace platform::detail
