// The record list's tests: a table on real files in a temporary directory (the index, its
// data records, with mode 1 a cross-reference file), and the list run on a headless
// machine over a screen full of letters, read back by the window's geometry.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "browse/browse.h"
#include "codec/codec.h"
#include "console/shared_tables.h"
#include "indexfile/index_file_fixture.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace browse::testing {

inline constexpr int kIndex = 1, kData = 2, kCrossReference = 3;
inline constexpr int kOther = 7;  // another workstation's open file

inline std::string Numbered(std::string prefix, int n) {
  const std::string digits = std::to_string(n);
  return prefix + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// Field k of the record of key n: the key "R0001" first, then "F<k>:0001".
inline std::string DefaultField(int n, std::size_t k) {
  return k == 0 ? Numbered("R", n) : Numbered("F" + std::to_string(k) + ":", n);
}

struct Table {
  int keys = 7;
  std::vector<std::int32_t> widths = {8, 20};
  int k = 8;
  bool crossReference = false;  // data records in reverse order, found through T.XRF
  std::function<std::string(int, std::size_t)> field = DefaultField;
};

struct Call {
  std::int16_t top = 3, left = 5, rows = 10, language = 1;
  std::string heading = "CODE     NAME";
  std::int16_t keyLength = 8, mode = 0;
};

struct Outcome {
  bool returned;  // false: the program ended inside (the key script ran out: status 3)
  std::string result;
  int status = 0;
};

class ListRecordsTest : public indexfile::testing::IndexFiles {
 protected:
  static int RecordLength(const Table& t) {
    int length = 0;
    for (const std::int32_t w : t.widths) length += std::abs(w);
    return length;
  }

  // T.INX with the keys, T.DAT with their records (and T.XRF with mode 1).
  void Build(const Table& t) {
    table_ = t;
    Restart();
    ASSERT_TRUE(indexfile::CreateIndexFiles("T", static_cast<std::int16_t>(t.k)));
    OpenTable();
    for (int n = 1; n <= t.keys; ++n) {
      const auto r = Run(kIndex, indexfile::OpAdd, DefaultField(n, 0));
      ASSERT_EQ(r.status, indexfile::StatusOk);
      std::int32_t dataRecord = r.recordNumber;
      if (t.crossReference) {
        dataRecord = t.keys + 1 - r.recordNumber;
        std::uint8_t reference[4];
        codec::PutInt32(reference, 0, dataRecord);
        ASSERT_TRUE(platform::WriteRecord(kCrossReference, r.recordNumber, reference));
      }
      std::string record;
      for (std::size_t k = 0; k < t.widths.size(); ++k) {
        record += codec::PadRight(t.field(n, k), static_cast<std::size_t>(std::abs(t.widths[k])));
      }
      ASSERT_TRUE(platform::WriteRecord(kData, dataRecord,
                                        {reinterpret_cast<const std::uint8_t*>(record.data()), record.size()}));
    }
  }

  void OpenTable() {
    Open(kIndex, "T", table_.k);
    ASSERT_TRUE(platform::OpenFile(kData, "T.DAT", RecordLength(table_)));
    if (table_.crossReference) {
      ASSERT_TRUE(platform::OpenFile(kCrossReference, "T.XRF", 4));
    }
  }

  // The record list on a screen full of letters, with these keys, and a new form table
  // (form_) that `before` may fill.
  Outcome List(const std::string& keys, const Call& call = {}, const std::function<void()>& before = {}) {
    call_ = call;
    form_ = editor::FieldTable();
    Restart(keys);
    OpenTable();
    platform::KitInit(1);
    console::AllocateSharedTables();
    for (int row = 1; row <= 25; ++row) {
      platform::Locate(row, 1);
      platform::Print(std::string(row == 25 ? 79 : 80, static_cast<char>('a' + row)));
    }
    if (before) before();
    screen_ = Screen();
    try {
      const std::string result =
          ListRecords(kIndex, call.top, call.left, call.rows, call.language, call.heading, table_.widths,
                      static_cast<std::int16_t>(table_.widths.size()), call.keyLength, call.mode, form_);
      return {true, result};
    } catch (const platform::ProgramEnd& end) {
      return {false, "", end.status};
    }
  }

  // The window as the documented geometry places it.
  int Digits() const { return static_cast<int>(std::to_string(table_.keys).size()); }
  int InnerWidth() const {
    int w = Digits() + 6;
    for (const std::int32_t width : table_.widths) w += width > 0 ? width + 3 : 0;
    return w;
  }
  int LineRow(int line) const { return call_.top + 3 + line; }
  int KeyColumn() const { return call_.left + Digits() + 7; }
  // The key shown on a list line ("" for blanks), and its running number with the dot.
  std::string KeyOn(int line) const {
    const std::string key = Row(LineRow(line), KeyColumn(), 5);
    return key == "     " ? "" : key;
  }
  std::string NumberOn(int line) const { return Row(LineRow(line), call_.left + 4, static_cast<std::size_t>(Digits()) + 1); }
  // A running number as a line shows it: right-aligned in the number's positions, a dot.
  std::string Number(int n) const {
    const std::string digits = std::to_string(n);
    return std::string(static_cast<std::size_t>(Digits()) - digits.size(), ' ') + digits + ".";
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (int line = 1; line <= call_.rows; ++line) keys.push_back(KeyOn(line));
    return keys;
  }
  // The line under the cursor bar, 0 for none.
  int CursorLine() const {
    int found = 0;
    for (int line = 1; line <= call_.rows; ++line) {
      if (Attribute(LineRow(line), call_.left + 1) == 0x70) {
        EXPECT_EQ(found, 0) << "two cursor lines";
        found = line;
      }
    }
    return found;
  }
  std::string FindLine() const { return Row(call_.top + 1, call_.left + 1, static_cast<std::size_t>(InnerWidth())); }
  std::string FindField(std::size_t length) const { return Row(call_.top + 1, call_.left + 18, length); }
  static std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

  static std::vector<std::string> Sequence(int from, int to, int lines) {
    std::vector<std::string> keys;
    for (int n = from; n <= to; ++n) keys.push_back(Numbered("R", n));
    keys.resize(static_cast<std::size_t>(lines));
    return keys;
  }

  Table table_;
  Call call_;
  editor::FieldTable form_;
  std::string screen_;
};

}  // namespace browse::testing
