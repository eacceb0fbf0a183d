// Inside the platform: the UTF-8 bytes of the characters the screen's bytes stand for.
#pragma once

#include "codec/codec.h"

namespace platform::detail {

// The screen's characters go out as UTF-8 through the codec's one writer.
using codec::AppendUtf8;

}  // namespace platform::detail
