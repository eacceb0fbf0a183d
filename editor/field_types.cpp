/*
 * Answers what a field's type code allows by looking it up in one constant table of type ranges.
 * RuleOf finds the row and Accepts reads the permitted characters from it; a type in no row is
 * unrestricted. IsDateAndTime works from the number alone, without the table.
 */
#include "editor/field_types.h"

#include <cmath>

#include "calendar/calendar.h"

namespace editor::detail {
namespace {

constexpr float kBuddhistThai = 1;
constexpr float kChristianEnglish = 2;

constexpr TypeRule kTypeRules[] = {
    {6, 10, "", "", nullptr, 0},
    {11, 11, "", "DD-MM-YYYY", calendar::CheckDate, kBuddhistThai},
    {12, 12, "", "DD-MM-YYYY", calendar::CheckDate, kChristianEnglish},
    {13, 13, "-", "HH:MM", calendar::CheckTime, 0},
    {14, 14, "", "HH:MM", nullptr, 0},
    {20, 20, "", "", nullptr, 0},
    {21, 21, ".-", "", nullptr, 0},
    {22, 22, ".-%", "", nullptr, 0},
};

}  // namespace

const TypeRule* RuleOf(int type) {
  for (const TypeRule& rule : kTypeRules) {
    if (type >= rule.firstType && type <= rule.lastType) return &rule;
  }
  return nullptr;
}

bool Accepts(int type, char character) {
  const TypeRule* rule = RuleOf(type);
  if (rule == nullptr) return true;
  return (character >= '0' && character <= '9') ||
         rule->accepted.find(character) != std::string_view::npos;
}

// In the default rounding mode halves go to the even number, so type 5 (0.5) gives 0 and type 15
// (1.5) gives 2, which keeps both out.
bool IsDateAndTime(int type) { return std::nearbyint(type / 10.0) == 1; }

}  // namespace editor::detail
