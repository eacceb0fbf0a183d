// The suite context block that the suite's programs pass from one to the next in the
// environment variable ZEB: the writing program's number, three caller fields, the language
// and display mode, and bytes passed on unchanged (among them the payroll year and month).
// A value of ZEB shorter than 50 characters counts as no context: the name is empty and
// nothing is read or written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace context {

// "Y25yyMmm" from the plain form left by ReadContextBlock (e.g. "Y2554M12"); empty
// without a context.
std::string ContextPeriodName();

// The number in characters 19-21 of ZEB (blanks ignored), rounded to a whole number and
// held within the 16-bit range; 0 without ZEB or when they hold no number.
std::int16_t ContextNumber();

// Replaces ZEB by a new scrambled block of these values, with a fresh random arrangement
// at every write; characters 13-21 of the current ZEB are passed on. The values must fit
// their bytes (program number 0 to 99 999 999, byte 8 1 to 255, language and display mode
// 0 to 8, byte 12 0 to 255, no zero byte in the text); otherwise it is error 5 to the trap
// and ZEB stays as it was. Byte 12's 0 is stored as 255, so a 255 reads back as 0.
void WriteContextBlock(std::string_view contextText, std::int16_t contextByte8,
                       std::int32_t programNumber, std::int16_t language, std::int16_t displayMode,
                       std::int16_t contextByte12);

// Reads the values of a block written by WriteContextBlock and leaves ZEB in the plain
// form. Without a context, or when ZEB holds no scrambled block, nothing changes.
void ReadContextBlock(std::string& contextText, std::int16_t& contextByte8,
                      std::int32_t& programNumber, std::int16_t& language,
                      std::int16_t& displayMode, std::int16_t& contextByte12);

}  // namespace context
