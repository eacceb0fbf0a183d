// Drawing the field under edit, scrolled to the cursor, and the comma lists of the forms.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "editor/internal.h"
#include "platform/screen/screen.h"

namespace editor {
namespace {

constexpr double kCursorLimit = 1e6;
constexpr double kMaxScroll = 32767;
constexpr long long kGridEdgeColumn = 78;

}  // namespace

void ShowField(std::int16_t field, float s, std::int16_t& textScroll, std::int16_t visibleWidth,
               const FieldTable& fields) {
  if (!detail::HasField(fields, field)) return;
  const double cursor = std::isnan(s) ? 1.0 : std::clamp<double>(s, -kCursorLimit, kCursorLimit);
  // A window of no width (or less) shows nothing; the text scroll still follows the cursor.
  const double width = std::max<std::int16_t>(visibleWidth, 0);
  // The cursor moves one position per key, so one step left is enough, and the first
  // position brings the window back to the start.
  double t = std::max<std::int16_t>(textScroll, 0);
  if (cursor - t <= 0) {
    t -= 1;
    detail::Shared(RedrawPending) = 1;
    if (cursor - t < 0) t = 0;
  } else if (cursor - t > width) {
    t = std::ceil(cursor - width);
  }
  textScroll = static_cast<std::int16_t>(std::clamp(t, 0.0, kMaxScroll));
  detail::Shared(TextScroll) = textScroll;

  const long long left = detail::ScreenColumn(fields, field);
  const double column = static_cast<double>(left) + (cursor - textScroll - 1);
  const bool redraw = column == static_cast<double>(left) || detail::Shared(RedrawPending) == 1 ||
                      (column == kGridEdgeColumn && textScroll > 0);
  if (!detail::GridDescriptor(fields).empty() && redraw) detail::RedrawGrid(fields, textScroll);

  platform::Color(8, 7);
  console::WriteOnScreen(
      fields.FieldRow[field], left,
      detail::Slice(fields.FieldText[field], textScroll + 1, static_cast<long long>(width)));
  detail::PlaceCursor(fields.FieldRow[field], column);
}

std::string ListItem(std::string_view list, float& start, float& end) {
  // The old start counts from 1 and find counts from 0, so passing it on unchanged begins the
  // search just after the old comma: in ",10,5," start 1 leads to the comma at position 4.
  const double from = std::isnan(start) ? 0.0 : std::nearbyint(std::max(start, 0.0f));
  // Compared as doubles, because a start such as 1e30 would not fit the cast to size_t.
  const std::size_t open = from >= static_cast<double>(list.size())
                               ? std::string_view::npos
                               : list.find(',', static_cast<std::size_t>(from));
  if (open == std::string_view::npos) {
    start = 0;
    end = 0;
    return {};
  }
  start = static_cast<float>(open + 1);
  const std::size_t close = list.find(',', open + 1);
  if (close == std::string_view::npos) {
    // start has already moved to the last comma, so a further call finds nothing and sets both to
    // 0.
    end = 0;
    return {};
  }
  end = static_cast<float>(close + 1);
  return std::string(list.substr(open + 1, close - open - 1));
}

}  // namespace editor
