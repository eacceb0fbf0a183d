/*
 * Flips the shared InsertMode between 0 and 1 and shows a notice on row 24, with a ScreenRun call
 * on the same cells before and after it.
 */
#include "console/console.h"
#include "editor/internal.h"
#include "platform/screen/screen.h"

namespace editor {
namespace {

constexpr std::int16_t kNoticeRow = 24;
constexpr float kNoticeLength = 11;  // 12 cells, room for " Insert OFF "
constexpr float kNoticeSeconds = 0.5f;

}  // namespace

void ToggleInsert() {
  std::string saved;
  console::ScreenRun(kNoticeRow, 1, kNoticeLength, 0, saved);
  std::int32_t& insertMode = detail::Shared(InsertMode);
  platform::Color(31, 13);
  platform::Locate(kNoticeRow, 1);
  // Printed before the flip, so a nonzero mode announces OFF, the state about to begin.
  platform::Print(insertMode != 0 ? " Insert OFF " : " Insert ON ");
  insertMode = insertMode != 0 ? 0 : 1;
  platform::Color(7, 0);
  console::ToneSignal(kNoticeSeconds);
  console::ScreenRun(kNoticeRow, 1, kNoticeLength, 1, saved);
}

}  // namespace editor
