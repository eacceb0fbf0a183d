// The other lines of a grid form, redrawn while the operator scrolls sideways through a
// wide row so that the columns stay aligned with it.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "console/console.h"
#include "editor/internal.h"
#include "money/money.h"
#include "platform/screen/screen.h"

namespace editor::detail {
namespace {

constexpr double kItemLimit = 1e9;
constexpr long long kHeaderEdge = 80;
constexpr long long kLineEdge = 79;

// ",P,R,G,N,": lines per page, the screen row below the header, the page from 0, and the
// number of lines in all.
struct GridPage {
  long long perPage, row, page, lines;
};

std::optional<GridPage> ReadDescriptor(std::string_view descriptor) {
  std::array<long long, 4> items{};
  float start = 0;
  float end = 0;
  for (long long& item : items) {
    const std::string text = ListItem(descriptor, start, end);
    if (end == 0) return std::nullopt;
    item = static_cast<long long>(
        std::nearbyint(std::clamp(money::NumberValue(text), -kItemLimit, kItemLimit)));
  }
  return GridPage{items[0], items[1], items[2], items[3]};
}

// Element 0 of GridLines is the header, 1 onward the lines; a missing one is blank.
std::string_view Element(long long index) {
  const std::vector<std::string>& lines = GridLines();
  if (index < 0 || index >= static_cast<long long>(lines.size())) return {};
  return lines[static_cast<std::size_t>(index)];
}

}  // namespace

// Each line is written across its whole window, blanks where the line is shorter, so
// that no earlier, wider view is left standing beside it.
void RedrawGrid(const FieldTable& fields, long long t) {
  const std::optional<GridPage> grid = ReadDescriptor(GridDescriptor(fields));
  if (!grid) return;
  const long long left = GridLeftColumn(fields);
  const long long shift = static_cast<long long>(Shared(FormScroll)) + t;
  platform::Color(7, 0);
  console::WriteOnScreen(grid->row - 1, left, PaddedSlice(Element(0), shift + 1, kHeaderEdge - left));
  const long long first = grid->page * grid->perPage;
  const long long last = std::min(
      {grid->perPage, grid->lines - first, static_cast<long long>(platform::kRows) - grid->row});
  for (long long k = std::max(1LL, 1 - grid->row); k <= last; ++k) {
    const std::string_view line = first + k >= 1 ? Element(first + k) : std::string_view();
    console::WriteOnScreen(grid->row + k, left, PaddedSlice(line, left + shift, kLineEdge - left));
  }
  Shared(RedrawPending) = 0;
}

}  // namespace editor::detail
