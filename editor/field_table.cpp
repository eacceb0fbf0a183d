// The form's field table, the grid lines and the editor's view of the shared table.
#include <algorithm>

#include "editor/internal.h"

namespace editor {

FieldTable::FieldTable(int last) {
  // A `last` of 70 makes 71 entries, 0 to 70, in all five arrays. A negative `last` is held at
  // size 0, so the table is empty and HasField refuses whatever field is asked for.
  const auto size = static_cast<std::size_t>(std::max(last + 1, 0));
  FieldRow.assign(size, 0);
  FieldCol.assign(size, 0);
  FieldLen.assign(size, 0);
  FieldText.assign(size, std::string());
  FieldType.assign(size, 0);
}

std::vector<std::string>& GridLines() {
  // A local static is built on the first call, so the list exists even when that call comes from
  // another static's initialiser.
  static std::vector<std::string> lines;
  return lines;
}

namespace detail {
namespace {

constexpr std::int16_t kGridLeftField = 1;
constexpr std::int16_t kGridDescriptorField = 69;

}  // namespace

bool HasField(const FieldTable& fields, long long field) {
  // The arrays are public and can be resized separately, so the shortest of the five sets the
  // bound.
  const std::size_t size = std::min({fields.FieldRow.size(), fields.FieldCol.size(),
                                     fields.FieldLen.size(), fields.FieldText.size(),
                                     fields.FieldType.size()});
  return field >= 0 && static_cast<std::size_t>(field) < size;
}

long long GridLeftColumn(const FieldTable& fields) {
  return HasField(fields, kGridLeftField) ? fields.FieldCol[kGridLeftField] : 1;
}

std::string_view GridDescriptor(const FieldTable& fields) {
  // Both branches are views, so no temporary string is made that the returned view could outlive.
  return HasField(fields, kGridDescriptorField) ? fields.FieldText[kGridDescriptorField]
                                                : std::string_view();
}

long long ScreenColumn(const FieldTable& fields, std::int16_t field) {
  // FieldCol is indexed unchecked, so the field must have passed HasField. Column 10 with a
  // FormScroll of 12 gives -2, a column left of the screen.
  return static_cast<long long>(fields.FieldCol[field]) - Shared(FormScroll);
}

std::int32_t& Shared(int element) { return console::SharedLong()[element]; }

}  // namespace detail
}  // namespace editor
