// kt20's outputs beyond the raw page: the page as UTF-8 text and PDF, and the worksheet of
// its workings, which adds up to the printed page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "codec/codec.h"
#include "platform/machine/command_test_support.h"
#include "report/kt20_run_fixture.h"
#include "report/worksheet_test_support.h"

namespace report::testing {
namespace {

// Runs kt20 on a small company and checks its text, PDF and worksheet files against the raw page
// of a run on the same data. Each test sets environment variables for Run, then reads the files
// back under root_: PDFs through the pdfinfo and pdftotext commands, worksheets through the CSV or
// workbook reader. Variables a test passes win over the fixture's defaults, and a page sent to a
// named file is read from that file, not from the outcome's printed bytes. Pages are comparable
// between runs because the fixture starts a virtual clock at a fixed time.
std::string Output(const std::string& command) { return platform::testing::RunCommand(command).out; }

// The column (from 1) at which each word of a UTF-8 line ends: as a person sees it, where a
// Thai vowel or tone mark stands on its letter and takes no column, or in the printed bytes,
// where a mark is a column of its own.
std::vector<int> WordEnds(const std::string& line, bool marksTakeColumns = false) {
  std::vector<int> ends;
  int column = 0;
  bool inWord = false;
  for (std::size_t at = 0; at < line.size();) {
    const codec::Utf8Read read = codec::ReadUtf8(std::string_view(line).substr(at));
    // At least one byte is consumed, so a read that reports length 0 cannot stall the loop.
    at += std::max<std::size_t>(read.length, 1);
    const char32_t c = read.character;
    const bool mark = c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
    // Skipped before the column count, and without touching inWord, so a mark neither widens nor
    // splits a word: "มี.ค." ends at column 4 here, but at 5 when marks take columns.
    if (mark && !marksTakeColumns) continue;
    ++column;
    if (c == ' ' && inWord) ends.push_back(column - 1);
    inWord = c != ' ';
  }
  // A word that runs to the end of the line has no blank after it to record its end.
  if (inWord) ends.push_back(column);
  return ends;
}

// The month lines of a page in UTF-8 (lines 7 to 18).
std::vector<std::string> MonthLines(const std::string& page) {
  // Six lines come before January: title, blank line, date, rule, column headings, rule. The page
  // must have at least 18 lines.
  const auto lines = Lines(page);
  return {lines.begin() + 6, lines.begin() + 18};
}

// One word of pdftotext's word boxes.
struct WordBox {
  // The right edge shows where a right-aligned number ends; words with equal yMin are taken to
  // stand on one line.
  double xMax;
  double yMin;
  std::string text;
};

std::vector<WordBox> WordBoxes(const std::string& html) {
  std::vector<WordBox> words;
  // The name passed in includes the equals sign and opening quote, so the value starts right after
  // the match and runs to the next quote.
  const auto number = [&](std::size_t from, const char* name) {
    const std::size_t at = html.find(name, from) + std::strlen(name);
    return std::stod(html.substr(at, html.find('"', at) - at));
  };
  for (std::size_t at = 0; (at = html.find("<word ", at)) != std::string::npos;) {
    const std::size_t text = html.find('>', at) + 1;
    const std::size_t end = html.find("</word>", text);
    words.push_back({number(at, "xMax=\""), number(at, "yMin=\""), html.substr(text, end - text)});
    at = end;
  }
  return words;
}

// The worksheet's two forms, by the name of its file.
constexpr const char* kWorksheetNames[] = {"workings.csv", "workings.XLSX"};

class Kt20Output : public Kt20Run {
 protected:
  std::map<std::string, std::string> WithWorksheet(const std::string& name = "workings.csv") {
    return {{"PAYROLL_WORKSHEET", (root_ / name).string()}};
  }
  // The worksheet's rows, header first, read back from either form.
  std::vector<Row> WorksheetRows(const std::string& name) {
    // The file name alone picks the reader; the upper-case "workings.XLSX" in the list above also
    // checks that the ending's case does not matter.
    if (!IsWorkbookPath(name)) return ReadCsvWorksheet(root_ / name);
    return WorkbookSheetRows(ReadWorkbook(root_ / name).sheets["workings"]);
  }
};

TEST_F(Kt20Output, RawIsTheDefaultAndAsTheProgramSendsIt) {
  HandWorkedCompany();
  const Outcome plain = Run("Y");
  const fs::path named = root_ / "page.pdf";
  // The name ends in .pdf, so this shows that an explicit format wins over the one the ending
  // would choose.
  const Outcome raw = Run("Y", {{"PAYROLL_PRINT_FORMAT", "raw"}, {"PAYROLL_LPT1", named.string()}});
  EXPECT_EQ(raw.status, 0);
  EXPECT_EQ(Slurp(named), plain.printed);
  EXPECT_EQ(plain.printed.substr(plain.printed.size() - 3), "\x0c\r\n");
}

TEST_F(Kt20Output, ThePageAsTextAndAsPdfReadsAsThePrintedLines) {
  HandWorkedCompany();
  const Outcome raw = Run("Y");
  const fs::path text = root_ / "page.TXT";
  ASSERT_EQ(Run("Y", {{"PAYROLL_LPT1", text.string()}}).status, 0);
  const auto printed = Lines(codec::ToUtf8(raw.printed));
  const auto copiedText = Lines(Slurp(text));
  ASSERT_EQ(copiedText.size(), printed.size());
  // Compared word by word, because the blanks between columns may differ: a Thai mark is a byte in
  // the raw line but takes no column in the text.
  for (std::size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(Words(copiedText[i]), Words(printed[i])) << i;

  const fs::path pdf = root_ / "page.pdf";
  ASSERT_EQ(Run("Y", {{"PAYROLL_LPT1", pdf.string()}}).status, 0);
  EXPECT_NE(Output("pdfinfo " + pdf.string()).find("A4"), std::string::npos);
  const auto copied = Lines(Output("pdftotext -layout " + pdf.string() + " -"));
  // Only moves forward, so the printed lines must turn up in the PDF in the same order; extra
  // lines in the copy are passed over.
  std::size_t at = 0;
  for (const std::string& line : printed) {
    const auto words = Words(line);
    if (words.empty() || words[0] == "\x0c") continue;
    while (at < copied.size() && Words(copied[at]) != words) ++at;
    EXPECT_LT(at, copied.size()) << "not copied in order: " << line;
  }
}

// The rows of "มี.ค." and "มิ.ย." hold a mark in the month name: their numbers still end where
// the other months' do, on the UTF-8 page in display columns and on the PDF page in points.
TEST_F(Kt20Output, EveryNumberOfAColumnEndsInOnePlaceOnAllTwelveMonthRows) {
  HandWorkedCompany();
  const auto printed = MonthLines(codec::ToUtf8(Run("Y").printed));
  const fs::path text = root_ / "page.txt";
  ASSERT_EQ(Run("Y", {{"PAYROLL_LPT1", text.string()}}).status, 0);
  const auto months = MonthLines(Slurp(text));
  // The byte columns the printed numbers end at; an amount too large for its field ("%")
  // pushes the rest of its line to the right, on every page alike.
  std::map<int, int> rowsEndingAt;
  for (std::size_t m = 0; m < 12; ++m) {
    std::vector<int> ends = WordEnds(months[m]);
    const std::vector<int> bytes = WordEnds(printed[m], true);
    ASSERT_EQ(ends.size(), 7u) << months[m];
    ASSERT_EQ(bytes.size(), 7u) << printed[m];
    // The month name's own end is left out, since it differs between the two counts when the name
    // holds a mark.
    EXPECT_EQ(std::vector<int>(ends.begin() + 1, ends.end()), std::vector<int>(bytes.begin() + 1, bytes.end()))
        << months[m];
    for (std::size_t c = 1; c < bytes.size(); ++c) ++rowsEndingAt[bytes[c]];
  }
  // The five-character count starting at column 7 ends at 11, and thirteen-character wages from 18
  // end at 30. April's "%100,012,000.00" is fifteen long and ends at 32, so column 30 is reached
  // by eleven rows; hence at least 10, not 12.
  for (const int column : {11, 30, 52, 70, 86, 105}) EXPECT_GE(rowsEndingAt[column], 10) << column;

  const fs::path pdf = root_ / "page.pdf";
  ASSERT_EQ(Run("Y", {{"PAYROLL_LPT1", pdf.string()}}).status, 0);
  const auto words = WordBoxes(Output("pdftotext -bbox " + pdf.string() + " -"));
  std::map<int, double> rightEdges;  // by the byte column a number ends at
  std::size_t rows = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Only the first word of a line can be a month name.
    if (i > 0 && words[i].yMin == words[i - 1].yMin) continue;
    // Months are expected in page order. Testing for 12 first keeps the index into months in range
    // once December is found.
    if (rows == 12 || words[i].text != Words(months[rows]).at(0)) continue;
    const std::vector<int> bytes = WordEnds(printed[rows++], true);
    std::size_t c = 1;
    for (std::size_t w = i + 1; w < words.size() && words[w].yMin == words[i].yMin; ++w, ++c) {
      ASSERT_LT(c, bytes.size()) << "month " << rows;
      // The first number seen for a byte column sets the edge that later months must meet. Keying
      // by byte column gives April's overlong amounts an entry of their own instead of comparing
      // them with the normal column.
      const auto [known, added] = rightEdges.emplace(bytes[c], words[w].xMax);
      if (!added) EXPECT_NEAR(words[w].xMax, known->second, 0.01) << "month " << rows << ", " << words[w].text;
    }
    // Fails if the PDF line holds fewer numbers than the printed one; a surplus is stopped by the
    // assertion in the loop.
    EXPECT_EQ(c, bytes.size()) << "month " << rows;
  }
  EXPECT_EQ(rows, 12u);
}

TEST_F(Kt20Output, ThePdfSaysWhatItIsAndWhoMadeIt) {
  HandWorkedCompany();
  const fs::path pdf = root_ / "page.pdf";
  ASSERT_EQ(Run("Y", {{"PAYROLL_LPT1", pdf.string()}}).status, 0);
  const std::string info = Output("pdfinfo " + pdf.string());
  const auto field = [&](const std::string& name) {
    for (const std::string& line : Lines(info)) {
      // A match at position 0 only, so the name must open the line; the text after the colon is
      // split into words to drop pdfinfo's padding.
      if (line.rfind(name + ":", 0) == 0) return Words(line.substr(name.size() + 1));
    }
    return std::vector<std::string>{};
  };
  EXPECT_EQ(field("Title"), Words("ข้อมูลสำหรับรายงานค่าจ้างตามแบบ กท.20")) << info;
  EXPECT_EQ(field("Subject"), Words("ค่าจ้างรายปีสำหรับกองทุนเงินทดแทน (แบบ กท.20)")) << info;
  EXPECT_EQ(field("Creator"), std::vector<std::string>{"kt20"}) << info;
}

TEST_F(Kt20Output, AMissingFontIsADeviceFaultAndNoPageIsWritten) {
  HandWorkedCompany();
  const fs::path config = root_ / "no-fonts.conf";
  // The configuration names a cache directory but no font directory, so fontconfig has no font to
  // offer.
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
  for (const char* name : kWorksheetNames) {
    const fs::path pdf = root_ / "page.pdf";
    std::ofstream(pdf) << "the earlier page";
    std::ofstream(root_ / name) << "the earlier workings";
    auto env = WithWorksheet(name);
    env["PAYROLL_LPT1"] = pdf.string();
    // The page head is already out when this file is opened, so the run stops with both outputs
    // begun but unfinished.
    env["PAYROLL_FAULTS"] = "P!Pay.DAT:63:1";  // bad record number: Esc ends the program
    const Outcome out = Run("Y<Esc>", env);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(Slurp(pdf), "the earlier page");
    EXPECT_EQ(Slurp(root_ / name), "the earlier workings") << name;
    // An abandoned run must not leave its temporary files beside the real ones either.
    for (const auto& entry : fs::directory_iterator(root_)) {
      EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
    }
  }
}

TEST_F(Kt20Output, TheWorksheetAddsUpToThePageAndSaysWhoCountsWhen) {
  HandWorkedCompany();
  const Outcome out = Run("Y", WithWorksheet());
  EXPECT_EQ(out.status, 0);
  const auto rows = ReadCsvWorksheet(root_ / "workings.csv");
  // A header, then twelve month rows for each of the four employees, including those who are never
  // counted.
  ASSERT_EQ(rows.size(), 1u + 4 * 12);
  EXPECT_EQ(rows[0].at(0), "code");
  ExpectSumsMatchThePage(rows, out.printed);

  const std::vector<std::string> always(12, "counted");
  EXPECT_EQ(Reasons(rows, "E001"), always);
  EXPECT_EQ(Reasons(rows, "E003"), std::vector<std::string>(12, "deleted"));
  EXPECT_EQ(Reasons(rows, "E004"), std::vector<std::string>(12, "left in an earlier year"));
  std::vector<std::string> leaver(6, "counted");  // June by the pay group's runs
  // Keeps the six "counted" entries and fills July to December with the new reason.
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
  // Cuts the file after its first record, so employee 2's year record lies past the end.
  fs::resize_file(root_ / "MASTER" / "P!MperY.DAT", 1 * YearRecord::kLength);
  // Maps each path to its bytes, so a file added or missing shows up as well as a changed one.
  const auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const char* dir : {"MASTER", "Y2553M12", "Y2554M12"}) {
      for (const auto& entry : fs::directory_iterator(root_ / dir)) {
        files[entry.path().string()] = Slurp(entry.path());
      }
    }
    return files;
  };
  // Kept beside root_, not in it, because root_ is deleted before each restore.
  const fs::path before = root_.string() + ".before";
  fs::copy(root_, before, fs::copy_options::recursive);
  const auto fromBefore = [&] {
    fs::remove_all(root_);
    fs::copy(before, root_, fs::copy_options::recursive);
  };
  const Outcome without = Run("Y");
  const auto filesWithout = snapshot();
  for (const char* name : kWorksheetNames) {
    // A run may itself change the payroll files, so each one has to start from the same state as
    // the baseline.
    fromBefore();
    const Outcome with = Run("Y", WithWorksheet(name));
    EXPECT_EQ(snapshot(), filesWithout) << name;
    EXPECT_EQ(with.printed, without.printed) << name;
    const auto rows = WorksheetRows(name);
    ExpectSumsMatchThePage(rows, with.printed);
    for (const Row& r : rows) {
      if (r.at(0) == "E002" && r.at(2) == "12") {
        EXPECT_EQ(r.at(5), "0") << name;  // the blank pay record read as reset
      }
    }
  }
  fs::remove_all(before);
}

TEST_F(Kt20Output, AWorksheetThatCannotBeWrittenGoesToTheTrapAfterThePage) {
  HandWorkedCompany();
  for (const char* name : kWorksheetNames) {
    // The directory does not exist, which gives error 76 when the sheet is written; by then the
    // page has been printed, as the checks on printed show.
    const fs::path sheet = root_ / "missing" / name;
    const Outcome waiting = Run("Y", {{"PAYROLL_WORKSHEET", sheet.string()}});
    EXPECT_EQ(waiting.status, 3);
    ASSERT_EQ(waiting.screen.size(), 52u);
    EXPECT_EQ(waiting.screen[24].substr(0, 28), " Some Error Happen !!!   76 ") << name;
    EXPECT_FALSE(waiting.printed.empty());
    const Outcome given = Run("Y<Esc>", {{"PAYROLL_WORKSHEET", sheet.string()}});
    EXPECT_EQ(given.status, 0);
    EXPECT_FALSE(given.printed.empty());
    EXPECT_NE(given.errors.find("(DOS error 76)"), std::string::npos) << given.errors;
    // Giving up must not create the missing directory.
    EXPECT_FALSE(fs::exists(sheet.parent_path()));
  }
}

TEST_F(Kt20Output, TheSampleCompanysWorksheetAddsUpToItsPage) {
  const fs::path company = root_ / "sample";
  const std::string mkpayroll = std::string(std::getenv("PAYROLL_BIN")) + "/mkpayroll";
  ASSERT_EQ(std::system((mkpayroll + " " + company.string() + " >/dev/null").c_str()), 0);
  // Makes Run start kt20 in the generated company; the worksheet still goes to root_.
  programDir_ = company / "PROG";
  const Outcome out = Run("Y", WithWorksheet());
  EXPECT_EQ(out.status, 0);
  const auto rows = ReadCsvWorksheet(root_ / "workings.csv");
  // At twelve rows an employee this means more than 30 employees, so the sums are tested on far
  // more than the hand-worked four.
  EXPECT_GT(rows.size(), 1u + 12 * 30);
  ExpectSumsMatchThePage(rows, out.printed);
}

}  // namespace
}  // namespace report::testing
