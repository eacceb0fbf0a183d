// kt20's outputs beyond the raw page: the page as UTF-8 text and PDF, and the worksheet of
// its workings, which adds up to the printed page.
#include <gtest/gtest.h>

#include <cstdio>

#include "codec/codec.h"
#include "platform/command_test_support.h"
#include "report/kt20_run_fixture.h"
#include "report/number_picture.h"

namespace report::testing {
namespace {

using Row = std::vector<std::string>;

// Splits CSV text in one pass, with a flag for being inside quotes, where commas and line breaks
// are plain text. A row is stored only at its line feed, so text after the last one is not
// returned.
std::vector<Row> ParseCsv(const std::string& text) {
  std::vector<Row> rows;
  Row row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote inside a quoted field stands for one quote: "a""b" gives a"b. The extra
      // step of i skips the second one, which would otherwise close the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      // Carriage returns outside quotes are dropped below, so CRLF and LF files give the same
      // rows.
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  return rows;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Blank lines are kept, because PageFigures finds a month by its line index.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Output(const std::string& command) { return platform::testing::RunCommand(command).out; }

// Each month's rows of the worksheet added up and printed as the page prints them: count,
// wages, further pay, total, above the ceiling, net.
std::vector<std::string> MonthSums(const std::vector<Row>& rows, int month) {
  double counted = 0, wages = 0, otherPay = 0, excess = 0, net = 0;
  // Starts at 1 to pass over the heading row, whose month column is not a number and would make
  // stoi throw.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Row& r = rows[i];
    if (std::stoi(r.at(2)) != month) continue;
    counted += std::stod(r.at(3));
    wages += std::stod(r.at(5));
    otherPay += std::stod(r.at(6));
    excess += std::stod(r.at(7));
    net += std::stod(r.at(8));
  }
  std::vector<std::string> sums;
  for (const auto& [value, picture] :
       {std::pair{counted, "#,###"}, {wages, "##,###,###.##"}, {otherPay, "##,###,###.##"},
        {wages + otherPay, "##,###,###.##"}, {excess, "##,###,###.##"}, {net, "##,###,###.##"}}) {
    // Adding first and formatting last rounds once per sum. Words then strips the padding but
    // keeps any overflow mark: in April of the hand-worked company 100,000,000 and 12,000 add up
    // to "%100,012,000.00", as the page shows it.
    sums.push_back(Words(FormatPicture(value, picture)).at(0));
  }
  return sums;
}

// The figures of month m's line on a raw page (after the month name).
std::vector<std::string> PageFigures(const std::string& page, int month) {
  // Six lines come before January: title, blank, date, rule, headings, rule. January is therefore
  // index 6, which is 5 + 1, and December index 17.
  const auto words = Words(Lines(page).at(static_cast<std::size_t>(5 + month)));
  return {words.begin() + 1, words.end()};
}

void ExpectSumsMatchThePage(const std::vector<Row>& rows, const std::string& page) {
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(MonthSums(rows, m), PageFigures(page, m)) << "month " << m;
  }
}

// The standing of each month of one employee, as the reason column gives it.
std::vector<std::string> Reasons(const std::vector<Row>& rows, const std::string& code) {
  std::vector<std::string> reasons;
  for (const Row& r : rows) {
    // Column 3 holds 1 for a counted month; otherwise column 4 gives the reason. The results keep
    // the order of the rows, so the tests expect January first.
    if (r.at(0) == code) reasons.push_back(r.at(3) == "1" ? "counted" : r.at(4));
  }
  return reasons;
}

// Adds the worksheet setting to the program runs of Kt20Run. The file lies in the root directory,
// outside the payroll directories.
class Kt20Output : public Kt20Run {
 protected:
  std::map<std::string, std::string> WithWorksheet() {
    return {{"PAYROLL_WORKSHEET", (root_ / "workings.csv").string()}};
  }
};

TEST_F(Kt20Output, RawIsTheDefaultAndAsTheProgramSendsIt) {
  HandWorkedCompany();
  const Outcome plain = Run("Y");
  const fs::path named = root_ / "page.pdf";
  // Run only fills in settings that are not given, so this LPT1 replaces its default file and the
  // page must be read from the named one. The explicit raw format wins over the .pdf ending.
  const Outcome raw = Run("Y", {{"PAYROLL_PRINT_FORMAT", "raw"}, {"PAYROLL_LPT1", named.string()}});
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(Slurp(named), plain.printed);
  EXPECT_EQ(plain.printed.substr(plain.printed.size() - 3), "\x0c\r\n");
}

TEST_F(Kt20Output, ThePageAsTextAndAsPdfReadsAsThePrintedLines) {
  HandWorkedCompany();
  const Outcome raw = Run("Y");
  // The capital ending checks that .TXT selects UTF-8 text just as .txt does.
  const fs::path text = root_ / "page.TXT";
  ASSERT_EQ(Run("Y", {{"PAYROLL_LPT1", text.string()}}).status, 0);
  EXPECT_EQ(Slurp(text), codec::ToUtf8(raw.printed));

  const fs::path pdf = root_ / "page.pdf";
  ASSERT_EQ(Run("Y", {{"PAYROLL_LPT1", pdf.string()}}).status, 0);
  EXPECT_NE(Output("pdfinfo " + pdf.string()).find("A4"), std::string::npos);
  const auto copied = Lines(Output("pdftotext -layout " + pdf.string() + " -"));
  // This index never moves back, so each printed line must turn up at or after the place where the
  // one before it was found. Additional lines in the copied text are passed over.
  std::size_t at = 0;
  for (const std::string& line : Lines(codec::ToUtf8(raw.printed))) {
    const auto words = Words(line);
    if (words.empty() || words[0] == "\x0c") continue;
    while (at < copied.size() && Words(copied[at]) != words) ++at;
    EXPECT_LT(at, copied.size()) << "not copied in order: " << line;
  }
}

TEST_F(Kt20Output, AMissingFontIsADeviceFaultAndNoPageIsWritten) {
  HandWorkedCompany();
  const fs::path config = root_ / "no-fonts.conf";
  // A font configuration that lists no font directories, so that the PDF cannot be set in any
  // font.
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << (root_ / "fc").string()
                        << "</cachedir></fontconfig>\n";
  const fs::path pdf = root_ / "page.pdf";
  const Outcome out = Run("Y", {{"PAYROLL_LPT1", pdf.string()}, {"FONTCONFIG_FILE", config.string()}});
  EXPECT_EQ(out.status, 3);  // the prompt waits for R or Esc
  ASSERT_EQ(out.screen.size(), 52u);
  EXPECT_EQ(out.screen[24].substr(0, 14), " Divice Fault ");
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(Kt20Output, ARunThatEndsHalfWayThroughItsPageLeavesTheEarlierPdfAndWorksheet) {
  HandWorkedCompany();
  const fs::path pdf = root_ / "page.pdf";
  std::ofstream(pdf) << "the earlier page";
  std::ofstream(root_ / "workings.csv") << "the earlier workings";
  auto env = WithWorksheet();
  env["PAYROLL_LPT1"] = pdf.string();
  // Code 63 offers no retry, so Esc makes the trap answer End. By then the operator has confirmed
  // printing and the page has been started.
  env["PAYROLL_FAULTS"] = "P!Pay.DAT:63:1";  // bad record number: Esc ends the program
  const Outcome out = Run("Y<Esc>", env);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(Slurp(pdf), "the earlier page");
  EXPECT_EQ(Slurp(root_ / "workings.csv"), "the earlier workings");
  for (const auto& entry : fs::directory_iterator(root_)) {
    // An unfinished output must not stay behind under a temporary name either.
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
  }
}

TEST_F(Kt20Output, TheWorksheetAddsUpToThePageAndSaysWhoCountsWhen) {
  HandWorkedCompany();
  const Outcome out = Run("Y", WithWorksheet());
  EXPECT_EQ(out.status, 0);
  const auto rows = ParseCsv(Slurp(root_ / "workings.csv"));
  // One heading row and twelve months for each of the four employees, 49 rows; those who never
  // count are listed too.
  ASSERT_EQ(rows.size(), 1u + 4 * 12);
  EXPECT_EQ(rows[0].at(0), "code");
  ExpectSumsMatchThePage(rows, out.printed);

  const std::vector<std::string> always(12, "counted");
  EXPECT_EQ(Reasons(rows, "E001"), always);
  EXPECT_EQ(Reasons(rows, "E003"), std::vector<std::string>(12, "deleted"));
  EXPECT_EQ(Reasons(rows, "E004"), std::vector<std::string>(12, "left in an earlier year"));
  // E002 left on 15-06-2553. Six months are counted, and the resize fills July to December with
  // the reason.
  std::vector<std::string> leaver(6, "counted");  // June by the pay group's runs
  leaver.resize(12, "not employed in the month");
  EXPECT_EQ(Reasons(rows, "E002"), leaver);
  for (const Row& r : rows) {
    if (r.at(0) == "E002") {
      EXPECT_EQ(r.at(1), "สมหญิง รักงาน");
    }
  }
}

TEST_F(Kt20Output, AWorksheetRunWritesTheSamePayrollFilesAsARunWithout) {
  HandWorkedCompany();
  Write(kPayFile, 2, PayRecord{});  // never written: reset during the run
  // Cuts the year file down to the first record, so the records of the other employees are absent
  // when the program reads them.
  fs::resize_file(root_ / "MASTER" / "P!MperY.DAT", 1 * YearRecord::kLength);
  const auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const char* dir : {"MASTER", "Y2553M12", "Y2554M12"}) {
      for (const auto& entry : fs::directory_iterator(root_ / dir)) {
        files[entry.path().string()] = Slurp(entry.path());
      }
    }
    return files;
  };
  // The first run may change the payroll files, so the second needs an untouched copy. It is moved
  // back to the same path because the snapshot is keyed by full path name.
  fs::copy(root_, root_.string() + ".before", fs::copy_options::recursive);
  const Outcome without = Run("Y");
  const auto filesWithout = snapshot();
  fs::remove_all(root_);
  fs::rename(root_.string() + ".before", root_);
  const Outcome with = Run("Y", WithWorksheet());
  EXPECT_EQ(snapshot(), filesWithout);
  EXPECT_EQ(with.printed, without.printed);
  const auto rows = ParseCsv(Slurp(root_ / "workings.csv"));
  ExpectSumsMatchThePage(rows, with.printed);
  for (const Row& r : rows) {
    if (r.at(0) == "E002" && r.at(2) == "12") {
      EXPECT_EQ(r.at(5), "0");  // the blank pay record read as reset
    }
  }
}

TEST_F(Kt20Output, AWorksheetThatCannotBeWrittenGoesToTheTrapAfterThePage) {
  HandWorkedCompany();
  // The directory does not exist, which gives error 76. That code is not in the trap's table, so
  // the general message appears and R is offered.
  const fs::path sheet = root_ / "missing" / "workings.csv";
  const Outcome waiting = Run("Y", {{"PAYROLL_WORKSHEET", sheet.string()}});
  EXPECT_EQ(waiting.status, 3);
  ASSERT_EQ(waiting.screen.size(), 52u);
  EXPECT_EQ(waiting.screen[24].substr(0, 28), " Some Error Happen !!!   76 ");
  const Outcome given = Run("Y<Esc>", {{"PAYROLL_WORKSHEET", sheet.string()}});
  EXPECT_EQ(given.status, 0);
  // Esc ends the program, but the page was already out, because the worksheet is written after it.
  EXPECT_FALSE(given.printed.empty());
  EXPECT_FALSE(fs::exists(sheet.parent_path()));
}

TEST_F(Kt20Output, TheSampleCompanysWorksheetAddsUpToItsPage) {
  const fs::path company = root_ / "sample";
  const std::string mkpayroll = std::string(std::getenv("PAYROLL_BIN")) + "/mkpayroll";
  ASSERT_EQ(std::system((mkpayroll + " " + company.string() + " >/dev/null").c_str()), 0);
  // Run starts kt20 in this directory, so the program finds the sample's master files by their
  // relative paths. The worksheet still goes to the root directory.
  programDir_ = company / "PROG";
  const Outcome out = Run("Y", WithWorksheet());
  EXPECT_EQ(out.status, 0);
  const auto rows = ParseCsv(Slurp(root_ / "workings.csv"));
  // More than thirty employees with twelve rows each, so that the sums are tested on more than a
  // handful of records.
  EXPECT_GT(rows.size(), 1u + 12 * 30);
  ExpectSumsMatchThePage(rows, out.printed);
}

}  // namespace
}  // namespace report::testing
