/*
 * Runs the sample-company writer into a scratch directory and reads the files back as raw bytes or
 * as the report's own record types. The fixture starts the platform before a company is written
 * and stops it before the directory is removed; Make creates the directories first, since the
 * writer expects them to exist. The checks then compare record counts, dates, group codes and
 * amounts with what the options asked for. Two plain tests at the end need no files: they check
 * employee codes and the period syntax.
 */
#include "tools/mkpayroll/sample_company.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "codec/codec.h"
#include "platform/machine/machine.h"
#include "report/records.h"
#include "tools/mkpayroll/staff.h"

namespace mkpayroll {
namespace {

namespace fs = std::filesystem;
using namespace report;

class SampleCompany : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep tests that run at the same time out of each
    // other's directories.
    root_ = fs::temp_directory_path() /
            ("mkpayroll-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run skips TearDown, and a later process can get the same number, so leftovers are
    // cleared here as well.
    fs::remove_all(root_);
    platform::Settings settings;
    ASSERT_TRUE(platform::Start(settings));
  }
  void TearDown() override {
    platform::Stop();
    fs::remove_all(root_);
  }

  // Calling it twice with one name writes the second company over the first, which
  // ASmallerCompanyReplacesALargerOne relies on.
  fs::path Make(const std::string& name, const CompanyOptions& options) {
    const fs::path dir = root_ / name;
    for (const std::string& sub : CompanyDirectories(options)) fs::create_directories(dir / sub);
    WriteSampleCompany(dir.string() + "/", options);
    return dir;
  }

  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Every record of a file, as images of the record type.
  template <class R>
  static std::vector<R> Records(const fs::path& file) {
    const std::string bytes = Bytes(file);
    // The division drops an incomplete record at the end: with 150-byte records, 6,000 bytes give
    // 40 records, and so would 6,100.
    std::vector<R> records(bytes.size() / static_cast<std::size_t>(R::kLength));
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::copy_n(bytes.begin() + static_cast<long>(i * R::kLength), R::kLength,
                  records[i].bytes.begin());
    }
    return records;
  }

  fs::path root_;
};

TEST_F(SampleCompany, TheSameSeedGivesTheSameBytes) {
  CompanyOptions options;
  const fs::path a = Make("a", options);
  const fs::path b = Make("b", options);
  options.seed = 2;
  const fs::path c = Make("c", options);
  for (const char* file : {"MASTER/J!Person.DAT", "MASTER/P!InxSQL.INX", "MASTER/P!MperY.DAT",
                           "MASTER/P!Pay.DAT", "MASTER/P!Roll.DAT", "Y2554M12/P!System.SYS",
                           "Y2554M12/P!IdPay.DAT", "Y2554M12/P!Month.12"}) {
    // Two missing files would compare equal as empty strings, so each must first be shown to hold
    // something.
    EXPECT_FALSE(Bytes(a / file).empty()) << file;
    EXPECT_EQ(Bytes(a / file), Bytes(b / file)) << file;
  }
  EXPECT_NE(Bytes(a / "MASTER/J!Person.DAT"), Bytes(c / "MASTER/J!Person.DAT"));
}

TEST_F(SampleCompany, ShowsEveryCaseTheReportKnows) {
  const fs::path dir = Make("co", CompanyOptions{});
  const auto persons = Records<PersonRecord>(dir / "MASTER/J!Person.DAT");
  const auto index = Records<PersonIndexEntry>(dir / "MASTER/P!InxSQL.INX");
  const auto rolls = Records<RollRecord>(dir / "MASTER/P!Roll.DAT");
  const auto pays = Records<PayRecord>(dir / "MASTER/P!Pay.DAT");
  ASSERT_EQ(persons.size(), 40u);
  ASSERT_EQ(rolls.size(), 40u);
  ASSERT_EQ(pays.size(), 40u);
  EXPECT_EQ(Records<YearRecord>(dir / "MASTER/P!MperY.DAT").size(), 39u);  // the newest is never written
  EXPECT_EQ(Records<MonthRunsRecord>(dir / "Y2554M12/P!Month.12").size(), 39u);
  EXPECT_EQ(Get(Records<SystemRecord>(dir / "Y2554M12/P!System.SYS").at(0), kOpenPeriod), "12-2554");

  // Forty different whole numbers with 1 as the smallest and 40 as the largest can only be 1 to
  // 40, so no person lacks an index entry.
  std::set<std::int32_t> indexed;
  for (const auto& entry : index) indexed.insert(Get(entry, kPersonRecNo));
  EXPECT_EQ(indexed.size(), 40u);
  EXPECT_EQ(*indexed.begin(), 1);
  EXPECT_EQ(*indexed.rbegin(), 40);

  int deleted = 0, leftEarlier = 0, leftThisYear = 0, leftThisMonth = 0, joinedThisYear = 0;
  for (const auto& p : persons) {
    // Dates compare as year, month, day in one number of the Buddhist era: 25540101 is 1 January
    // 2554.
    const std::int32_t start = codec::DateNumber(Get(p, kStartDate));
    const std::int32_t leave = codec::DateNumber(Get(p, kLeaveDate));
    EXPECT_GT(start, 25300000);
    EXPECT_TRUE(leave == 0 || leave > start);
    deleted += Get(p, kStatusMark) == "D";
    // A leave date of 0 means still employed. The others fall into three ranges split at 1 January
    // and 1 December 2554, so 25540815 counts as left this year and 25541203 as left this month.
    leftEarlier += leave > 0 && leave < 25540101;
    leftThisYear += leave >= 25540101 && leave < 25541201;
    leftThisMonth += leave >= 25541201;
    joinedThisYear += start >= 25540101;
    // A name that survives the trip to UTF-8 and back unchanged holds no byte that the conversion
    // loses.
    EXPECT_EQ(codec::ToTis620(codec::ToUtf8(Get(p, kEmployeeName))), Get(p, kEmployeeName));
  }
  EXPECT_GE(deleted, 1);
  EXPECT_GE(leftEarlier, 1);
  EXPECT_GE(leftThisYear, 1);
  EXPECT_GE(leftThisMonth, 1);
  EXPECT_GE(joinedThisYear, 1);

  std::set<std::string> groups;
  for (const auto& r : rolls) groups.insert(Get(r, kRollGroupCode));
  // Comparing whole sets also fails on a code that is not expected, not just on one that is
  // missing.
  EXPECT_EQ(groups, (std::set<std::string>{"01", "02", "03", "04", "09"}));

  int above = 0, below = 0, blank = 0;
  for (const auto& pay : pays) {
    blank += !IsWritten(pay.bytes);
    const double base = PayAmount(pay, kWages) + PayAmount(pay, kOtherPay);
    // Exactly 20,000 counts as below; a record without pay counts on neither side.
    above += base > 20000;
    below += base > 0 && base <= 20000;
  }
  EXPECT_GE(above, 3);
  EXPECT_GE(below, 3);
  // An exact count, unlike the two before it: neverWritten and blankPay in staff.h each stand for
  // a blank pay record.
  EXPECT_EQ(blank, 2);

  double recorded = 0;
  for (const auto& runs : Records<MonthRunsRecord>(dir / "Y2554M12/P!Month.12")) {
    recorded += SlotAmount(runs, kWages, 1);
  }
  EXPECT_GT(recorded, 0);
}

TEST_F(SampleCompany, AnotherOpenPeriodGetsItsOwnDirectory) {
  CompanyOptions options;
  options.period = "06-2555";
  options.employees = 12;
  const fs::path dir = Make("co", options);
  // The December 2554 directory names the open period even when that is another month, because the
  // report looks for it there.
  EXPECT_EQ(Get(Records<SystemRecord>(dir / "Y2554M12/P!System.SYS").at(0), kOpenPeriod), "06-2555");
  EXPECT_EQ(Get(Records<SystemRecord>(dir / "Y2555M06/P!System.SYS").at(0), kOpenPeriod), "06-2555");
  EXPECT_EQ(Records<PayGroupRecord>(dir / "Y2555M06/P!IdPay.DAT").size(), 5u);
  // Twelve employees less the newest, whose record is never written; the file's extension is the
  // open month.
  EXPECT_EQ(Records<MonthRunsRecord>(dir / "Y2555M06/P!Month.06").size(), 11u);
  EXPECT_TRUE(fs::is_directory(dir / "PROG"));

  // Year slots stop before the open month.
  for (const auto& year : Records<YearRecord>(dir / "MASTER/P!MperY.DAT")) {
    // June is open, so slot 6 and those after it must be zero; slots 1 to 5 are not checked.
    for (int m = 6; m <= 14; ++m) EXPECT_EQ(SlotAmount(year, kWages, m), 0) << m;
  }
}

TEST_F(SampleCompany, ASmallerCompanyReplacesALargerOne) {
  CompanyOptions options;
  options.employees = 50;
  Make("co", options);
  options.employees = 5;
  const fs::path dir = Make("co", options);
  // Overwriting without truncating would leave the 7,500 bytes of the fifty employees instead of
  // 750.
  EXPECT_EQ(fs::file_size(dir / "MASTER/J!Person.DAT"), 5u * 150);
  EXPECT_EQ(fs::file_size(dir / "MASTER/P!InxSQL.INX"), 5u * 15);
  options.employees = 0;
  Make("co", options);
  // The file must still exist, since file_size throws for a missing one.
  EXPECT_EQ(fs::file_size(dir / "MASTER/J!Person.DAT"), 0u);
}

TEST(Staff, EveryEmployeeHasACodeOfHisOwn) {
  // More than 9,999 employees in a department.
  const std::vector<Employee> staff = HireStaff(45'000, LastDayOf(2554, 12), 1);
  std::set<std::string> codes;
  for (const Employee& e : staff) {
    codes.insert(e.code);
    // Stops at the first code that is too long instead of reporting thousands of them.
    ASSERT_LE(e.code.size(), 9u) << e.code;
  }
  EXPECT_EQ(codes.size(), staff.size());
}

TEST(Period, OnlyMonthAndFourDigitYear) {
  for (const char* ok : {"12-2554", "01-2553", "06-2555"}) EXPECT_TRUE(IsPeriod(ok)) << ok;
  // Each text breaks the form in its own way: month above 12, month 00, one-digit month, wrong
  // separator, three-digit year, letters for the month, nothing at all.
  for (const char* bad : {"13-2554", "00-2554", "1-2554", "12/2554", "12-255", "ab-2554", ""}) {
    EXPECT_FALSE(IsPeriod(bad)) << bad;
  }
}

}  // namespace
}  // namespace mkpayroll
