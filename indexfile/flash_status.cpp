// The duplicate and not-found notices, shown for the length of the alert.
#include "console/console.h"
#include "indexfile/indexfile.h"
#include "platform/screen/screen.h"

namespace indexfile {

void FlashStatus(std::int16_t row, std::int16_t column, float kind) {
  if (kind == 0) return;
  const char* notice = kind == 1 ? "  Repeat   " : kind == 2 ? " Not-Found " : "";
  platform::Color(0, 7);
  std::string saved;
  console::ScreenRun(row, column, 12, 0, saved);
  platform::Print(notice);
  platform::Color(7, 0);
  console::ToneSignal(1);
  console::ScreenRun(row, column, 12, 1, saved);
}

}  // namespace indexfile
