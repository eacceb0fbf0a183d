// Where the record list finds things: the fields of a data record, and the window's
// geometry on the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace browse::detail {

// The data record read as consecutive fields: field k starts after the |width| bytes of
// the fields before it. A width above 0 is a shown field.
struct FieldPlace {
  std::size_t offset;
  std::size_t width;
  bool shown;
};

class RecordLayout {
 public:
  // None when a width or the record would exceed the 32767 bytes a record may hold.
  static std::optional<RecordLayout> Of(std::span<const std::int32_t> widths);

  std::size_t Length() const { return length_; }
  const std::vector<FieldPlace>& Fields() const { return fields_; }
  // The bytes of field k (0-based) of a record image of Length() bytes, viewed in the
  // image: they last as long as the image.
  std::string_view Field(std::string_view record, std::size_t k) const {
    return record.substr(fields_[k].offset, fields_[k].width);
  }

 private:
  std::vector<FieldPlace> fields_;
  std::size_t length_ = 0;
};

// The list's window, in screen rows and columns from 1. `width` is the inner width w:
// the running number with its blanks and dot, then every shown field with 3 columns more.
struct ListGeometry {
  struct Column {
    std::size_t field;  // 0-based field of the record
    int column;         // screen column of its first byte
    int width;
  };

  int top, left, rows;
  int digits;  // of the running number
  int width;
  std::vector<Column> columns;  // the shown fields in order

  ListGeometry(int windowTop, int windowLeft, int listRows, std::int32_t keyCount, const RecordLayout& layout);

  // Whether the frame and everything inside it lie on the screen.
  bool OnScreen() const;
  int FindRow() const { return top + 1; }
  int HeadingRow() const { return top + 2; }
  int SeparatorRow() const { return top + 3; }
  int LineRow(int line) const { return top + 3 + line; }
  int BottomRow() const { return top + rows + 4; }
  // The find prompt's text field: its column and length (w - 18, 0 or less when too narrow).
  int FindColumn() const { return left + 18; }
  int FindLength() const { return width - 18; }
};

}  // namespace browse::detail
