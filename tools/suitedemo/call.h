// `suitedemo call ROUTINE NAME=VALUE ...`: runs one library routine once on a blank
// screen and prints its by-reference arguments, its result, the editor's shared elements,
// the field texts given and the cursor, so that tests outside the project can drive every
// routine of the library.
#pragma once

#include <string>
#include <vector>

namespace suitedemo {

// The words after "call". Returns the exit status: 0, 3 when the key script ran out inside
// the routine, 2 for an unknown routine or a malformed argument (one line on standard
// error), 1 when the routine met a failure the library could not deal with.
int RunCall(const std::vector<std::string>& words);

}  // namespace suitedemo
