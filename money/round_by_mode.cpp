/*
 * Translates a payroll mode into a rule code and a step list and leaves the rounding itself to
 * RoundAmount.
 */
#include <array>

#include "money/money.h"
#include "money/number_text.h"

namespace money {
namespace {

struct ModeRule {
  std::int16_t mode;
  std::string_view rule;
  std::string_view steps;
};

constexpr std::string_view kWholeBaht = "/.00";
constexpr std::string_view kQuarterBaht = "/.00/.25/.50/.75";

constexpr std::array<ModeRule, 6> kModeRules = {{
    {2, "C3", kWholeBaht},
    {3, "C2", kWholeBaht},
    {4, "C1", kWholeBaht},
    {5, "C3", kQuarterBaht},
    {6, "C2", kQuarterBaht},
    {7, "C1", kQuarterBaht},
}};
// The steps have no effect here, since only "C" rules read them.
constexpr ModeRule kOtherModes = {0, "B2", kQuarterBaht};

}  // namespace

std::string RoundByMode(double& amount, std::int16_t mode, std::int16_t& formatCode) {
  ModeRule chosen = kOtherModes;
  for (const ModeRule& rule : kModeRules)
    if (rule.mode == mode) chosen = rule;
  // Only the exponent form contains a "D": 1e16 reads "1D+16" and becomes 0.
  if (ShortestText(amount).find_first_of("DE") != std::string::npos) amount = 0;
  // RoundAmount upper-cases the rule in place, so it needs a string of its own.
  std::string rule(chosen.rule);
  return RoundAmount(amount, rule, formatCode, chosen.steps);
}

}  // namespace money
