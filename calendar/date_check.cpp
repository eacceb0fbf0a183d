/*
 * Checks typed dates and times by asking the date rules for the first problem and flashing its
 * word; the mode value carries the request in and the verdict out.
 */
#include "calendar/calendar.h"
#include "calendar/date_rules.h"
#include "console/console.h"

namespace calendar {
namespace {

constexpr float kMonthLengthMode = 999;
constexpr float kChristianEraMode = 2;

}  // namespace

void CheckDate(std::string_view date, std::int16_t row, std::int16_t column, float& mode) {
  if (mode == kMonthLengthMode) {
    mode = static_cast<float>(MonthLength(date, false));
    return;
  }
  // A 99 left by an earlier refusal counts as Buddhist era here, so mode 2 must be set again
  // before each Christian-era check.
  const bool christianEra = mode == kChristianEraMode;
  if (const auto problem = DateProblem(date, christianEra))
    console::FlashMessage(ProblemWord(*problem, christianEra), row, column, mode);
}

// Time words are always Thai; the mode value still decides the message's frame.
void CheckTime(std::string_view time, std::int16_t row, std::int16_t column, float& mode) {
  if (const auto problem = TimeProblem(time))
    console::FlashMessage(ProblemWord(*problem, false), row, column, mode);
  else
    mode = 0;
}

}  // namespace calendar
