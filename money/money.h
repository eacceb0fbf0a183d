// The suite's money rounding rules and the small number conversions of the library.
// Amounts are doubles in baht with the satang as the fraction; every rounding rule works
// on the absolute value and puts the sign back, so "up" means away from zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace money {

// ---------------------------------------------------------------- rounding

// Rounds `amount` in place and returns it right-aligned in w + d + 1 characters (w when
// d = 0), where the format code is 10 * w + d; a format code that is not positive is
// replaced by 102 in the caller's variable. The rule code is upper-cased in place:
//   "A"  the d decimal digits only,
//   "B…" the amount rounded half up to d decimals,
//   "C1" down, "C2" up, "C3" to the nearest (a tie goes up) of the steps,
// where the step list reads like "/.00/.25/.50/.75": ascending, zero step first, each
// written with d decimals. Amounts beyond what the fixed-point money value holds (about
// 9.2 * 10^14 baht) and values that are no number are taken as 0.
std::string RoundAmount(double& amount, std::string& ruleCode, std::int16_t& formatCode,
                        std::string_view steps);

// The rounding modes of the payroll settings: 2 nearest, 3 up, 4 down to the whole baht;
// 5, 6, 7 the same to the quarter baht; any other mode half up to the format's decimals.
// An amount whose shortest text needs the exponent form is set to 0 first.
std::string RoundByMode(double& amount, std::int16_t mode, std::int16_t& formatCode);

// Plain rounding to the satang, half up away from zero.
double RoundSatang(double x);

// ---------------------------------------------------------------- conversions

// The number value of a text as the suite reads numbers typed or stored as text: blanks
// ignored, an optional sign, digits with an optional fraction and exponent ("E" or "D");
// 0 when the text does not begin with a number.
double NumberValue(std::string_view text);

// A text of binary digits ("1" is a one-bit, any other character a zero, last character
// lowest) is replaced by its decimal value with one leading blank, e.g. " 11" for "1011".
void BitsToNumber(std::string& text);

// A number text is replaced by 24 binary digits of its absolute value, rounded to a whole
// number and limited to the 16-bit range (-32768 to 32767).
void NumberToBits(std::string& text);

// The colour numbers of a text-mode attribute byte: foreground 0-15, plus 16 when it
// blinks; background 0-7.
std::int16_t AttrForeColour(std::int16_t attribute);
std::int16_t AttrBackColour(std::int16_t attribute);

}  // namespace money
