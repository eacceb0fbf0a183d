// Messages of the library on row 25: put over whatever is there, taken away afterwards.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "console/console.h"
#include "platform/screen/screen.h"

namespace indexfile::detail {

// A text and its colours at one column of row 25.
struct Piece {
  std::int16_t column;
  std::string text;
  std::int16_t foreground, background;
};

// Saves row 25 from `column` for `length`, writes the pieces, runs `wait` in colour 7 on
// 0, and puts the row back.
template <typename Wait>
void OverRow25(std::int16_t column, float length, std::initializer_list<Piece> pieces, Wait wait) {
  constexpr std::int16_t kRow = 25;
  std::string saved;
  console::ScreenRun(kRow, column, length, 0, saved);
  for (const Piece& piece : pieces) {
    platform::Color(piece.foreground, piece.background);
    platform::Locate(kRow, piece.column);
    platform::Print(piece.text);
  }
  platform::Color(7, 0);
  wait();
  console::ScreenRun(kRow, column, length, 1, saved);
}

}  // namespace indexfile::detail
