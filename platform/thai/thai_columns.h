// Where the cells of a row of TIS-620 text are drawn so that the row keeps its columns. A
// vowel or tone mark is drawn on its letter and takes no cell of its own; the cells the
// marks took are given back as blanks, so that what the bytes line up stands lined up: on
// the terminal, on the PDF page and in the UTF-8 page. Pure.
//
// The rule: the marks drawn since the row was last in line are counted; at the next run of
// blanks that is a gap (not a word space), as many blanks are added at the end of the run,
// just before the next character. A run is the blanks of one attribute. A word space is a
// single blank between two characters of text (ASCII or Thai, not frame pieces), except
// before a number that is followed by a further number: that is a table's column. What is
// left at the row's end is added there.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::detail {

// For each byte of `row`, the cell (counted from 0) it is drawn in: a mark shares its
// letter's cell, the cells given back lie between the cells of two bytes. `attributes`,
// one per byte, tells runs of blanks apart where they change; empty when the row has one.
// The cells used never exceed the bytes.
std::vector<int> DrawnColumns(std::string_view row, std::span<const std::uint8_t> attributes = {});

}  // namespace platform::detail
