// Workbook files, read back with openpyxl (another program than the writer).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/machine/command_test_support.h"
#include "platform/machine/machine.h"
#include "platform/screen/test_support.h"

namespace fs = std::filesystem;

namespace {

using platform::WorkbookCell;
using Kind = WorkbookCell::Kind;

WorkbookCell Text(std::string text) { return {Kind::Text, std::move(text), 0, ""}; }
// With a formula, `value` is the result stored beside it in the sheet; without one, it is the
// cell's number itself.
WorkbookCell Figure(Kind kind, double value, std::string formula = "") {
  return {kind, "", value, std::move(formula)};
}

// Sends the scratch files to a directory of the test's own through TMPDIR, so that they can be
// counted, and puts the variable back afterwards. TMPDIR must be set before a WorkbookOutput is
// constructed, since its scratch file is made there.
class WorkbookOutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("workbook-output-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scratch");
    const char* tmpdir = std::getenv("TMPDIR");
    // Copied into a string, because the pointer from getenv may not outlive the setenv that
    // follows.
    if (tmpdir != nullptr) tmpdir_ = tmpdir;
    ::setenv("TMPDIR", (dir_ / "scratch").c_str(), 1);
    ASSERT_TRUE(platform::Start(platform::testing::Headless()));
  }
  void TearDown() override {
    platform::Stop();
    if (tmpdir_) {
      ::setenv("TMPDIR", tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    fs::remove_all(dir_);
  }
  fs::path Book() const { return dir_ / "book.xlsx"; }
  std::string Slurp(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The reader's lines for the book.
  std::vector<std::string> Read() const {
    // The command goes through a shell, so the book's path stands in single quotes.
    const auto outcome =
        platform::testing::RunCommand(std::string("/usr/bin/python3 ") + PAYROLL_TESTDATA +
                                      "/read_workbook.py '" + Book().string() + "'");
    EXPECT_EQ(outcome.status, 0);
    std::vector<std::string> lines;
    std::istringstream in(outcome.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::size_t Files(const fs::path& dir) const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  // A small book of two sheets.
  void Fill(platform::WorkbookOutput& book) const {
    // The first sheet has a filter and the second has none, which also changes the column widths.
    // Beginning the second sheet finishes the first, setting its panes, filter and widths.
    book.BeginSheet({"rows", {"text", "n", "amount"}, true});
    const WorkbookCell rows[][3] = {
        {Text("ที่นี่ \"ยาว\""), Figure(Kind::Number, 12), Figure(Kind::Amount, 1234567.891)},
        {WorkbookCell(), Figure(Kind::Number, 3), Figure(Kind::Amount, -0.5)},
        {Text("x"), Figure(Kind::Number, 1), Figure(Kind::Amount, INFINITY)},
    };
    for (const auto& row : rows) book.AddRow(row);
    book.BeginSheet({"sums", {"count", "total"}, false});
    // The first formula would come to (12 + 3 + 1) * 1000 = 16000, so reading back 12345 shows
    // that the stored value was kept. The second sum stops at C3, as C4 holds the infinity written
    // as text.
    const WorkbookCell sums[] = {Figure(Kind::Count, 12345, "=SUM(rows!B2:B4)*1000"),
                                 Figure(Kind::Amount, 1234567.391, "=SUM(rows!C2:C3)")};
    book.AddRow(sums);
  }
  fs::path dir_;
  std::optional<std::string> tmpdir_;
};

TEST_F(WorkbookOutputFile, TheBookTakesItsPlaceWholeAtCommitWithItsCellsFormatsAndLayout) {
  std::ofstream(Book()) << "as it was";
  {
    platform::WorkbookOutput book(Book().string(), "ข้อมูลสำหรับรายงาน", "the subject");
    Fill(book);
    EXPECT_EQ(Slurp(Book()), "as it was");
    EXPECT_TRUE(book.Commit());
  }
  // The filter ends at row 4: the header and three rows. A width is the widest content plus 2, and
  // the library stores 14 as 14.7109375. In column C 1,234,567.89 takes 12, giving 14; in column B
  // the header "n" takes 1 and its button 3, giving 6.
  const std::vector<std::string> expected = {
      "title ข้อมูลสำหรับรายงาน",
      "subject the subject",
      "created 2010-12-31T10:00:00",  // the machine's clock, not the system's
      "sheet rows",
      "freeze A2",
      "filter A1:C4",
      "width A 10.7109375",  // the marks stand on their letters: 8 columns, and 2 beside
      "width B 6.7109375",   // the header and its filter button
      "width C 14.7109375",  // 1,234,567.89
      "formats General|General|#,##0.00",
      "row \"text\",\"n\",\"amount\"",
      "row \"ที่นี่ \"\"ยาว\"\"\",12,1234567.891",
      "row \"\",3,-0.5",
      "row \"x\",1,\"inf\"",  // no number can hold it
      "sheet sums",
      "freeze A2",
      "filter ",
      "width A 8.7109375",  // 12,345
      "width B 14.7109375",
      "formats #,##0|#,##0.00",
      "row \"count\",\"total\"",
      "row 12345,1234567.391",
      "formula A2 =SUM(rows!B2:B4)*1000",
      "formula B2 =SUM(rows!C2:C3)",
  };
  EXPECT_EQ(Read(), expected);
  EXPECT_EQ(Files(dir_), 2u);  // the book and the scratch directory
  EXPECT_EQ(Files(dir_ / "scratch"), 0u);
}

// Here the destructor alone frees the unfinished workbook and removes its scratch file, and the
// output is destroyed without having been given any bytes.
TEST_F(WorkbookOutputFile, ABookNeverCommittedLeavesTheFileAndNoScratchBehind) {
  std::ofstream(Book()) << "as it was";
  {
    platform::WorkbookOutput book(Book().string(), "t", "s");
    Fill(book);
  }
  EXPECT_EQ(Slurp(Book()), "as it was");
  EXPECT_EQ(Files(dir_), 2u);
  EXPECT_EQ(Files(dir_ / "scratch"), 0u);
}

// The workbook itself is made without trouble; only the output's directory is missing. TextOutput
// clears its pending text after the guarded write has returned, so the retry still has all the
// bytes once the trap has created the directory.
TEST_F(WorkbookOutputFile, AFileThatCannotBeWrittenGoesToTheTrapAndRetryWritesItOnceMended) {
  const fs::path missing = dir_ / "missing";
  std::vector<int> codes;
  platform::TrapScope scope([&](int code) {
    codes.push_back(code);
    fs::create_directories(missing);
    return platform::TrapAnswer::Retry;
  });
  platform::WorkbookOutput book((missing / "book.xlsx").string(), "t", "s");
  Fill(book);
  EXPECT_TRUE(book.Commit());
  EXPECT_EQ(codes, std::vector<int>{76});
  EXPECT_TRUE(fs::exists(missing / "book.xlsx"));
}

// The scratch file fails in the constructor, and from then on BeginSheet and AddRow drop what they
// are given. Commit reports that kept failure again at each try, without making the workbook anew.
TEST_F(WorkbookOutputFile, AScratchSpaceThatIsMissingCannotBeMendedByRetrying) {
  ::setenv("TMPDIR", (dir_ / "no-such-directory").c_str(), 1);
  std::vector<int> codes;
  platform::TrapScope scope([&](int code) {
    codes.push_back(code);
    fs::create_directories(dir_ / "no-such-directory");  // too late: the rows are gone
    // The first call answers Retry and the second Skip; without the Skip the same failure would
    // come back endlessly.
    return codes.size() < 2 ? platform::TrapAnswer::Retry : platform::TrapAnswer::Skip;
  });
  platform::WorkbookOutput book(Book().string(), "t", "s");
  Fill(book);
  EXPECT_FALSE(book.Commit());
  EXPECT_EQ(codes, (std::vector<int>{76, 76}));
  EXPECT_FALSE(fs::exists(Book()));
}

// A sheet holds 1,048,576 rows. With the header in the first, the last AddRow falls one past the
// end; the library's error is kept until Commit, which then hands nothing to the output.
TEST_F(WorkbookOutputFile, MoreRowsThanASheetHoldsAreAFailureNotAShortBook) {
  platform::testing::RecordingTrap trap;
  platform::TrapScope scope(trap.AsTrap());
  platform::WorkbookOutput book(Book().string(), "t", "s");
  book.BeginSheet({"rows", {"n"}, false});
  const WorkbookCell cell = Figure(Kind::Number, 1);
  for (int row = 1; row <= 1048576; ++row) book.AddRow({&cell, 1});  // the header and these
  EXPECT_FALSE(book.Commit());
  EXPECT_EQ(trap.codes, std::vector<int>{platform::kDeviceIoError});
  EXPECT_FALSE(fs::exists(Book()));
  // The book still exists here, so it is Commit that removed the scratch file, which it does even
  // after a failure.
  EXPECT_EQ(Files(dir_ / "scratch"), 0u);
}

}  // namespace
