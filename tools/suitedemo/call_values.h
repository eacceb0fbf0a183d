// The arguments of `suitedemo call`: NAME=VALUE words read into typed values, and the
// NAME=VALUE lines written back after the routine ran.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace suitedemo {

// The width an argument has in the routine's interface.
enum class Kind { Int16, Int32, Single, Double, Text, Int16List, Int32List, TextList };

using Value = std::variant<std::int16_t, std::int32_t, float, double, std::string, std::vector<std::int16_t>,
                           std::vector<std::int32_t>, std::vector<std::string>>;

// Reads one argument text as a value of the kind: numbers in decimal (`-3`, `0.5`,
// `1E+30`), whole-number kinds rounded half to even and refused outside their range;
// texts from UTF-8 to TIS-620; lists split at "|". nullopt, with the reason, when the text
// is no such value.
std::optional<Value> ParseValue(Kind kind, std::string_view text, std::string& why);

// The value as printed: the shortest decimal text that reads back to the same number in
// its own width; texts by the screen dump's table; list elements joined by "|".
std::string FormatValue(const Value& value);

// The value a name not given takes: 0, the empty text or the empty list.
Value ZeroValue(Kind kind);

// The NAME=VALUE words after the routine's name, by name; false with a message for a word
// without "=" or a name given twice.
bool SplitArguments(const std::vector<std::string>& words, std::map<std::string, std::string>& byName,
                    std::string& error);

}  // namespace suitedemo
