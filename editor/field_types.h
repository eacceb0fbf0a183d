// What a type code means for a text, date or time field.
#pragma once

#include <cstdint>
#include <string_view>

namespace editor::detail {

// CheckDate or CheckTime: flashes the first problem at (row, column), 99 in `mode`.
using LeaveCheck = void (*)(std::string_view text, std::int16_t row, std::int16_t column,
                            float& mode);

struct TypeRule {
  int firstType, lastType;
  std::string_view accepted;       // besides the digits
  std::string_view blankTemplate;  // put into a blank field; empty for none
  LeaveCheck check;                // on leaving the field; nullptr for none
  float checkMode;                 // the mode value the check starts from
};

// The rule of a type that restricts its characters, from a table that lives for the
// program; nullptr when every character goes.
const TypeRule* RuleOf(int type);
bool Accepts(int type, char character);
// Types 6 to 14: the type divided by 10 rounds to 1. Their fields have a fixed layout in
// which Backspace, Ins and Del do nothing and characters always overwrite.
bool IsDateAndTime(int type);

}  // namespace editor::detail
