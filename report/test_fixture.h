// Test support: a small payroll company written record by record into a temporary suite
// tree (MASTER, the period directory Y2553M12 and the working directory PROG), on a
// headless machine.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "codec/codec.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "report/records.h"
#include "report/report_run.h"
#include "report/run_context.h"

namespace report::testing {

struct Amounts {
  double wages = 0;
  double otherPay = 0;
};

// The default status is a blank, so the walk does not take the person for deleted; "D" does that.
// The name comes in UTF-8 and is stored as TIS-620.
inline PersonRecord Person(std::string_view code, std::u8string_view name, std::string_view start,
                           std::string_view leave = "", std::string_view status = " ") {
  PersonRecord p;
  Put(p, kEmployeeCode, code);
  Put(p, kEmployeeName, codec::Tis(name));
  Put(p, kStartDate, start);
  Put(p, kLeaveDate, leave);
  Put(p, kStatusMark, status);
  return p;
}

inline RollRecord Roll(std::string_view group, std::int16_t runLimit = 0) {
  RollRecord r;
  Put(r, kRollGroupCode, group);
  Put(r, kRunLimit, runLimit);
  return r;
}

inline PayGroupRecord Group(std::string_view code, std::string_view inUse, std::string_view paid,
                            std::int16_t recordedRuns) {
  PayGroupRecord g;
  Put(g, kGroupCode, code);
  Put(g, kInUseMark, inUse);
  Put(g, kPaidMark, paid);
  Put(g, kRecordedRuns, recordedRuns);
  return g;
}

inline SystemRecord System(std::string_view openPeriod) {
  SystemRecord s;
  Put(s, kOpenPeriod, openPeriod);
  return s;
}

inline PayRecord Pay(Amounts amounts, double extra1 = 0, double extra2 = 0) {
  PayRecord p;
  // The reset comes before the amounts, which it would otherwise wipe; fields without a parameter
  // here keep their reset value.
  ResetPayRecord(p);
  PutPayAmount(p, kWages, amounts.wages);
  PutPayAmount(p, kOtherPay, amounts.otherPay);
  PutPayAmount(p, kCeilingExtra1, extra1);
  PutPayAmount(p, kCeilingExtra2, extra2);
  return p;
}

// A slot record with the given amounts in slots 1, 2, ...
template <class R>
R Slots(const std::vector<Amounts>& slots) {
  R r;
  ResetSlotRecord(r);
  for (std::size_t s = 0; s < slots.size(); ++s) {
    // Slots count from 1 and the vector from 0, so slots[0] goes to slot 1 and slots[2] to slot 3.
    // The vector must not be longer than the record has slots.
    PutSlotAmount(r, kWages, static_cast<int>(s + 1), slots[s].wages);
    PutSlotAmount(r, kOtherPay, static_cast<int>(s + 1), slots[s].otherPay);
  }
  return r;
}

// Records every error number handed to it and answers skip.
struct RecordingTrap {
  std::vector<int> codes;
  // The returned function holds this object's address, so the RecordingTrap must stay in place as
  // long as the trap is in use.
  platform::ErrorTrap AsTrap() {
    return [this](int code) {
      codes.push_back(code);
      return platform::TrapAnswer::Skip;
    };
  }
};

// Tests put records into files and hand context_ to the code they run. GoogleTest makes a new
// object for each test, so indexEntries_ starts again at 0.
class PayrollFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    // The process number and the test name keep test processes that run side by side apart;
    // remove_all clears a tree left by an aborted run of the same name.
    root_ = fs::temp_directory_path() /
            ("report-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* dir : {"MASTER", "Y2553M12", "PROG"}) fs::create_directories(root_ / dir);
    previous_ = fs::current_path();
    // The context's directories begin with a step up to the parent, so they reach MASTER and
    // Y2553M12 from inside PROG.
    fs::current_path(root_ / "PROG");
    ASSERT_TRUE(platform::Start(Settings()));
    context_.dataDir = "..\\Y2553M12\\";
    context_.closingDate = "31-12-2553";
  }
  void TearDown() override {
    // The machine stops before its files go, and the working directory moves out of the tree
    // before the tree is removed.
    platform::Stop();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  // The headless machine the test runs on; a test may restart it with other settings.
  static platform::Settings Settings() {
    platform::Settings s;
    s.console = platform::ConsoleKind::Headless;
    s.clock = platform::ClockKind::Virtual;
    s.now = platform::DateTime{2011, 1, 10, 9, 0, 0};
    return s;
  }

  std::string Path(const PayrollFile& file) const {
    return (file.directory == Directory::Master ? context_.masterDir : context_.dataDir) +
           std::string(file.name);
  }

  template <class R>
  void Write(const PayrollFile& file, std::int32_t recNo, const R& record) {
    WriteBytes(file, recNo, record.bytes);
  }
  // Each call opens and closes a channel of its own. A failed ASSERT_TRUE ends this helper alone;
  // the test body goes on unless it checks for the failure.
  void WriteBytes(const PayrollFile& file, std::int32_t recNo, std::span<const std::uint8_t> bytes) {
    const int channel = platform::FreeChannel();
    ASSERT_TRUE(platform::OpenFile(channel, Path(file), file.recordLength));
    ASSERT_TRUE(platform::WriteRecord(channel, recNo, bytes));
    platform::CloseFile(channel);
  }

  template <class R>
  R Read(const PayrollFile& file, std::int32_t recNo) {
    R record;
    const int channel = platform::FreeChannel();
    // GoogleTest's ASSERT macros need a function returning void, so failures are recorded with
    // EXPECT and a record is returned even then.
    EXPECT_TRUE(platform::OpenFile(channel, Path(file), file.recordLength));
    EXPECT_TRUE(platform::ReadRecord(channel, recNo, record.bytes));
    platform::CloseFile(channel);
    return record;
  }

  std::int64_t Length(const PayrollFile& file) {
    const int channel = platform::FreeChannel();
    EXPECT_TRUE(platform::OpenFile(channel, Path(file), file.recordLength));
    const std::int64_t length = platform::FileLength(channel);
    platform::CloseFile(channel);
    return length;
  }

  // Appends an entry for record `recNo` to the employee order file.
  void AddIndexEntry(std::int32_t recNo) {
    PersonIndexEntry entry;
    Put(entry, kPersonRecNo, recNo);
    // The count rises before the write, so the first entry is record 1, where the walk starts.
    // Entries follow the order of the calls, not of recNo.
    Write(kPersonIndexFile, ++indexEntries_, entry);
  }

  // One employee with every parallel record written by the suite.
  void AddEmployee(std::int32_t recNo, const PersonRecord& person, const RollRecord& roll,
                   const PayRecord& pay, const YearRecord& year, const MonthRunsRecord& runs) {
    // MonthRunsFile reads the open period from system record 1, so that record must be written
    // before the first employee is added.
    Write(kPersonFile, recNo, person);
    Write(kRollFile, recNo, roll);
    Write(kPayFile, recNo, pay);
    Write(kYearFile, recNo, year);
    Write(MonthRunsFile(), recNo, runs);
    AddIndexEntry(recNo);
  }

  PayrollFile MonthRunsFile() {
    monthRunsName_ = MonthRunsFileName(Get(Read<SystemRecord>(kSystemFile, 1), kOpenPeriod));
    return PayrollFile{monthRunsName_, Directory::Period, MonthRunsRecord::kLength};
  }

  // The text of row `row` from column `column`, `length` cells.
  static std::string ScreenText(int row, int column, int length) {
    const std::uint8_t* memory = platform::TextMemory(false);
    std::string text;
    for (int c = column; c < column + length; ++c) {
      // A cell takes two bytes, the character and then its attribute, with rows and columns
      // counted from 1: row 1, column 3 has its character at offset 4 and its attribute at 5.
      text += static_cast<char>(memory[((row - 1) * platform::kCols + (c - 1)) * 2]);
    }
    return text;
  }
  static std::uint8_t ScreenAttribute(int row, int column) {
    return platform::TextMemory(false)[((row - 1) * platform::kCols + (column - 1)) * 2 + 1];
  }

  std::filesystem::path root_, previous_;
  RunContext context_;
  std::int32_t indexEntries_ = 0;
  std::string monthRunsName_;
};

}  // namespace report::testing
