/*
 * Tells combining Thai marks from other bytes by asking libthai.
 */
#include "platform/thai/thai_marks.h"

#include <thai/thctype.h>

namespace platform::detail {

bool Combines(std::uint8_t byte) { return th_iscombchar(byte); }

}  // namespace platform::detail
