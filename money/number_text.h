// Number texts as the suite's programs write them (NumberValue reads them back).
#pragma once

#include <string>

namespace money {

// The shortest text that reads back to the same double, in the suite's form: no leading
// zero before the point (".5"), no point for whole numbers ("11"), a minus sign directly
// before the digits, and the exponent form with "D" ("1D+16") for magnitudes of 10^16 and
// above or below 10^-16.
std::string ShortestText(double x);

}  // namespace money
