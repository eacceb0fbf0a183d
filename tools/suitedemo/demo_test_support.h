// Runs `suitedemo` the way a person starts it, headless on the virtual clock, from a copy
// of the program and its help files in a directory of the test's own, started in a working
// directory beside it, and reads back what it left there: the screen dump, the sound log,
// and the table through inxtool and the layout.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/codec.h"
#include "platform/machine/command_test_support.h"
#include "tools/suitedemo/employee_record.h"
#include "tools/suitedemo/employee_sample.h"

namespace suitedemo::testing {

namespace fs = std::filesystem;

// UTF-8 text as its characters, one per screen cell in a dump row (U+FFFD for a
// malformed sequence, which a dump never holds).
inline std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const codec::Utf8Read read = codec::ReadUtf8(utf8.substr(i));
    out += read.kind == codec::Utf8Read::Kind::Character ? read.character : U'\uFFFD';
    i += read.length;
  }
  return out;
}

class DemoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("PAYROLL_BIN");
    ASSERT_NE(bin, nullptr);
    bin_ = bin;
    dir_ = fs::temp_directory_path() / ("suitedemo-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    work_ = dir_ / "work";
    fs::create_directories(work_);
    Install(dir_, dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A copy of the program in `programs`, its help files in `helpFiles`.
  void Install(const fs::path& programs, const fs::path& helpFiles) const {
    fs::create_directories(programs);
    fs::create_directories(helpFiles);
    fs::copy_file(bin_ / "suitedemo", programs / "suitedemo", fs::copy_options::overwrite_existing);
    for (const char* help : {"ListData.THp", "ListData.EHp", "SuiteDemo.THp", "SuiteDemo.EHp"}) {
      if (fs::exists(bin_ / help)) fs::copy_file(bin_ / help, helpFiles / help, fs::copy_options::overwrite_existing);
    }
  }

  // Runs the program (by default the copy beside the working directory) in the working
  // directory with the key script; the exit status.
  int Run(const std::string& keys, const fs::path& program = "../suitedemo") {
    std::ofstream(work_ / "keys") << keys;
    const std::string command = "cd '" + work_.string() +
                                "' && PAYROLL_CONSOLE=headless PAYROLL_CLOCK=virtual PAYROLL_KEYS=\"$(cat keys)\" "
                                "PAYROLL_NOW='2011-12-31 10:00:00' PAYROLL_SCREEN_DUMP=dump.txt "
                                "PAYROLL_SOUND_LOG=sound.txt '" + program.string() + "' >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  std::string File(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Line n (from 1) of the last screen dump: rows 1 to 25, then the attributes, the cursor.
  std::string DumpLine(int n) const {
    std::istringstream in(File(work_ / "dump.txt"));
    std::string line;
    for (int i = 0; i < n && std::getline(in, line); ++i) {
    }
    return line;
  }
  std::string Row(int row) const { return DumpLine(row); }
  std::string Cursor() const { return DumpLine(52); }
  // The cells of columns first..last of a row of the dump.
  std::u32string Cells(int row, int first, int last) const {
    const std::u32string cells = Decode(Row(row));
    if (cells.size() < static_cast<std::size_t>(last)) return U"";
    return cells.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
  }
  std::string Screen() const { return File(work_ / "dump.txt"); }
  std::string Sounds() const { return File(work_ / "sound.txt"); }
  std::string Errors() const { return File(work_ / "err.txt"); }

  // `inxtool find` on the table: "STATUS RECNO".
  std::string Find(const std::string& code) const {
    const std::string command =
        "'" + (bin_ / "inxtool").string() + "' find '" + (work_ / "SUITEDEM").string() + "' '" + code + "' 2>&1";
    std::string out = platform::testing::RunCommand(command).out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // The record number of the code, 0 when the table does not hold it.
  std::int32_t RecordNumber(const std::string& code) const {
    const std::string found = Find(code);
    return found.starts_with("0 ") ? std::stoi(found.substr(2)) : 0;
  }

  // Data record n of the table, its items in UTF-8.
  EmployeeRecord Record(std::int32_t n) const {
    const std::string data = File(work_ / "SUITEDEM.DAT");
    const std::size_t at = static_cast<std::size_t>(n - 1) * RecordLength();
    std::vector<std::uint8_t> image(RecordLength(), 0);
    for (std::size_t i = 0; i < image.size() && at + i < data.size(); ++i)
      image[i] = static_cast<std::uint8_t>(data[at + i]);
    EmployeeRecord record = RecordFromImage(image);
    for (auto& item : record) item = codec::ToUtf8(item);
    return record;
  }

  fs::path bin_, dir_, work_;
};

// The sample staff the table starts with, in code order, items in UTF-8.
inline std::vector<EmployeeRecord> StaffByCode() {
  auto staff = SampleEmployees();
  std::sort(staff.begin(), staff.end(), [](const auto& a, const auto& b) { return a[kCode] < b[kCode]; });
  for (auto& record : staff) {
    for (auto& item : record) item = codec::ToUtf8(item);
  }
  return staff;
}

inline std::string Trimmed(const std::string& text) { return codec::TrimBlanks(text); }

}  // namespace suitedemo::testing
