// A table on real files in a temporary directory of its own, on a headless machine.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "indexfile/index_layout.h"
#include "indexfile/indexfile.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"

namespace indexfile::testing {

class IndexFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("indexfile-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    Restart();
  }
  void TearDown() override {
    platform::Stop();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // Starts the machine again with a key script and injected failures.
  static void Restart(std::string keys = "", std::string faults = "") {
    platform::Settings s;
    s.console = platform::ConsoleKind::Headless;
    s.clock = platform::ClockKind::Virtual;
    s.keys = std::move(keys);
    s.faults = std::move(faults);
    ASSERT_TRUE(platform::Start(s));
  }

  static void Open(int channel, const std::string& base, int k) {
    ASSERT_TRUE(platform::OpenFile(channel, base + ".INX", IndexRecordLength(k)));
  }

  // Rewrites index record r of the index open on `channel` (key width k) through the node
  // layout, as a damaged index would hold it.
  static void EditNode(int channel, int k, std::int32_t r, const std::function<void(detail::NodeView&)>& edit) {
    const detail::NodeLayout layout(k);
    std::vector<std::uint8_t> image(layout.recordLength);
    ASSERT_TRUE(platform::ReadRecord(channel, r, image));
    detail::NodeView view(layout, image);
    edit(view);
    ASSERT_TRUE(platform::WriteRecord(channel, r, image));
  }

  struct Result {
    std::int16_t status;
    std::int32_t recordNumber;
    std::int16_t operation;
  };
  static Result Run(int channel, std::int16_t operation, std::string_view key, std::int32_t recordNumber = 0) {
    Result r{-1, recordNumber, operation};
    IndexOperation(channel, r.operation, key, r.recordNumber, r.status);
    return r;
  }

  // The character bytes of row r from column c on, and the attribute of one cell.
  static std::string Row(int r, int c, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(platform::TextMemory(false)[((r - 1) * 80 + c - 1 + static_cast<int>(i)) * 2]);
    return text;
  }
  static int Attribute(int r, int c) { return platform::TextMemory(false)[((r - 1) * 80 + c - 1) * 2 + 1]; }
  static std::string Screen() {
    return std::string(reinterpret_cast<const char*>(platform::TextMemory(false)), platform::kTextMemorySize);
  }
  // How many tones of the frequency were sounded.
  static int Tones(double frequency) {
    int n = 0;
    for (const auto& tone : platform::ToneLog()) n += tone.frequency == frequency;
    return n;
  }

  std::filesystem::path dir_, old_;
};

}  // namespace indexfile::testing
