// The headless key script: plain characters, UTF-8 Thai letters and named keys in angle
// brackets, with "<loop>" at the end to start over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

struct KeyScript {
  std::vector<std::string> keys;  // each one byte, or a zero byte and a scan code
  bool loop = false;
};

// Nullopt, with a message naming the bad token, when the script is malformed.
std::optional<KeyScript> ParseKeyScript(std::string_view script, std::string* error);

}  // namespace platform::detail
