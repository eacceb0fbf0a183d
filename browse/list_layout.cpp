/*
 * Turns signed field widths into byte offsets within a record, then sets the shown fields side by
 * side in a window and checks that its frame fits the screen.
 */
#include "browse/list_layout.h"

#include <cstdlib>
#include <string>

#include "platform/screen/screen.h"

namespace browse::detail {
namespace {

constexpr std::int64_t kLongestRecord = 32767;

}  // namespace

std::optional<RecordLayout> RecordLayout::Of(std::span<const std::int32_t> widths) {
  RecordLayout layout;
  std::int64_t length = 0;
  for (const std::int32_t width : widths) {
    // Widened to 64 bits, so even the lowest 32-bit width has an absolute value.
    const std::int64_t bytes = std::llabs(width);
    if (length + bytes > kLongestRecord) return std::nullopt;
    // A hidden field still takes up its bytes: widths 10, -4, 30 give offsets 0, 10, 14.
    layout.fields_.push_back({static_cast<std::size_t>(length), static_cast<std::size_t>(bytes), width > 0});
    length += bytes;
  }
  layout.length_ = static_cast<std::size_t>(length);
  return layout;
}

ListGeometry::ListGeometry(int windowTop, int windowLeft, int listRows, std::int32_t keyCount,
                           const RecordLayout& layout)
    : top(windowTop),
      left(windowLeft),
      rows(listRows),
      digits(static_cast<int>(std::to_string(keyCount).size())),
      width(digits + 6) {
  for (std::size_t k = 0; k < layout.Fields().size(); ++k) {
    const FieldPlace& field = layout.Fields()[k];
    if (!field.shown) continue;
    // With left 5 and one digit, width starts at 7: a first field of 10 bytes stands at column 13,
    // the next at 26.
    columns.push_back({k, left + width + 1, static_cast<int>(field.width)});
    width += static_cast<int>(field.width) + 3;
  }
}

bool ListGeometry::OnScreen() const {
  // The right border stands at left + width + 1.
  return top >= 1 && rows >= 1 && BottomRow() <= platform::kRows && left >= 1 && left + width + 1 <= platform::kCols;
}

}  // namespace browse::detail
