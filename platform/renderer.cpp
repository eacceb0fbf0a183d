#include "platform/renderer.h"

namespace platform::detail {

std::string RenderFrame(const Frame* shown, const Frame& next) {
  if (shown != nullptr && shown->cells == next.cells) return {};
  return "\x1b[H";
}

}  // namespace platform::detail
