// Output of the editor that stays on the screen whatever the field table says.
#include <algorithm>
#include <cmath>

#include "editor/internal.h"
#include "platform/screen/screen.h"

namespace editor::detail {

void PlaceCursor(long long row, double column) {
  const double held =
      std::clamp(std::isnan(column) ? 1.0 : column, 1.0, static_cast<double>(platform::kCols));
  platform::Locate(OnScreenRow(row), static_cast<int>(std::lround(held)));
}

std::int16_t OnScreenRow(long long row) {
  return static_cast<std::int16_t>(std::clamp(row, 1LL, static_cast<long long>(platform::kRows)));
}

std::int16_t OnScreenColumn(long long column) {
  return static_cast<std::int16_t>(
      std::clamp(column, 1LL, static_cast<long long>(platform::kCols)));
}

}  // namespace editor::detail
