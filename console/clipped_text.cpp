#include "console/clipped_text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/screen/screen.h"

namespace console::detail {

std::optional<long> RoundedPosition(float value) {
  if (std::isnan(value)) return std::nullopt;
  // Clamped before rounding, because lrint has no defined result for a value beyond long;
  // infinities end at the limits too.
  const double held = std::clamp(static_cast<double>(value), -double(kFarOff), double(kFarOff));
  return std::lrint(held);
}

}  // namespace console::detail

namespace console {

void WriteOnScreen(long row, long column, std::string_view text) {
  if (row < 1 || row > platform::kRows || column > platform::kCols) return;
  // Column -1 with "abcde" skips 2 bytes and starts with "c" at column 1.
  const long skipped = std::max(0L, 1 - column);
  if (static_cast<std::size_t>(skipped) >= text.size()) return;
  const long first = column + skipped;
  const std::size_t room = static_cast<std::size_t>(platform::kCols - first + 1);
  platform::Locate(static_cast<int>(row), static_cast<int>(first));
  // Filling the last column leaves the wrap pending; only a further byte would scroll.
  platform::Print(text.substr(static_cast<std::size_t>(skipped), room));
}

}  // namespace console

namespace console::detail {

void PutRepeated(long row, long column, long count, char byte) {
  const long first = std::max(column, 1L);
  // Clipping before the string is built keeps a huge count from allocating more than one row.
  const long last = std::min(column + count - 1, static_cast<long>(platform::kCols));
  if (first > last) return;
  WriteOnScreen(row, first, std::string(static_cast<std::size_t>(last - first + 1), byte));
}

void PutColumn(long column, long top, long bottom, char byte) {
  const long last = std::min(bottom, static_cast<long>(platform::kRows));
  for (long row = std::max(top, 1L); row <= last; ++row)
    WriteOnScreen(row, column, std::string_view(&byte, 1));
}

}  // namespace console::detail
