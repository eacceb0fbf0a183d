// The editor's tests: a headless machine on the virtual clock, a one-field form, and the
// screen and the tones read back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/shared_tables.h"
#include "editor/editor.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

namespace editor::testing {

// The characters of `count` cells of a row from `column`.
inline std::string Cells(int row, int column, int count) {
  std::string out;
  const std::uint8_t* mem = platform::TextMemory(false);
  for (int c = column; c < column + count; ++c)
    out += static_cast<char>(mem[((row - 1) * platform::kCols + c - 1) * 2]);
  return out;
}

inline std::uint8_t Attribute(int row, int column) {
  return platform::TextMemory(false)[((row - 1) * platform::kCols + column - 1) * 2 + 1];
}

// The tones in order: "200/1" for 200 Hz during one tick, "beep" for the standard beep.
inline std::string Tones() {
  std::string out;
  for (const platform::Tone& tone : platform::ToneLog()) {
    if (!out.empty()) out += ' ';
    char text[40];
    if (tone.frequency < 0)
      std::snprintf(text, sizeof text, "beep");
    else
      std::snprintf(text, sizeof text, "%g/%g", tone.frequency, tone.ticks);
    out += text;
  }
  return out;
}

struct FieldLayout {
  std::int16_t row = 5, col = 10, len = 10, type = 0;
  std::string text;
};

inline FieldTable OneField(std::int16_t number, const FieldLayout& layout) {
  FieldTable fields;
  fields.FieldRow[number] = layout.row;
  fields.FieldCol[number] = layout.col;
  fields.FieldLen[number] = layout.len;
  fields.FieldType[number] = layout.type;
  fields.FieldText[number] = layout.text;
  return fields;
}

class EditorTest : public ::testing::Test {
 protected:
  void Begin(std::string keys = "") {
    ASSERT_TRUE(platform::Start(platform::testing::Headless(std::move(keys))));
    console::AllocateSharedTables();
    GridLines().clear();
  }
  void TearDown() override { platform::Stop(); }
  static std::int32_t& Shared(int element) { return console::SharedLong()[element]; }
};

}  // namespace editor::testing
