// Inside the screen: the Thai kit's windows and the text memory it works on. Nothing outside
// platform/screen/ includes this.
#pragma once

#include <cstdint>

namespace platform::detail {

// The kit's window stack and frame settings back to their start.
void ResetKitWindows();
// The text memory chosen at the kit's initialisation (the monochrome one in video mode 7).
std::uint8_t* KitTextMemory();

}  // namespace platform::detail
