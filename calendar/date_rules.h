// The rules of the date and time checks, apart from the screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace calendar {

enum class Problem { Month, Day, Year, Hour, Minute, Second };

// The length of the date's month in its year (Buddhist era, or Christian when
// `christianEra`); 0 when the month is not a number from 1 to 12.
int MonthLength(std::string_view date, bool christianEra);

// The first problem of a date text, checked in the order month, day, year.
std::optional<Problem> DateProblem(std::string_view date, bool christianEra);

// The first problem of a time text, checked in the order hour, minute, second.
std::optional<Problem> TimeProblem(std::string_view time);

// The word that names the problem in the flashed message (TIS-620 for Thai).
std::string ProblemWord(Problem problem, bool english);

}  // namespace calendar
