#include "platform/renderer.h"

#include <gtest/gtest.h>

namespace platform::detail {
namespace {

TEST(Renderer, UnchangedScreenSendsNothing) {
  Frame frame;
  EXPECT_EQ(RenderFrame(&frame, frame), "");
}

}  // namespace
}  // namespace platform::detail
