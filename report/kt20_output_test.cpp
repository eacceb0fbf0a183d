// kt20's outputs beyond the raw page: the page as UTF-8 text and PDF, and the worksheet of
// its workings, which adds up to the printed page.
#include <gtest/gtest.h>

#include <cstdio>

#include "codec/codec.h"
#include "platform/command_test_support.h"
#include "report/kt20_run_fixture.h"
#include "report/worksheet_test_support.h"

namespace report::testing {
namespace {

std::string Output(const std::string& command) { return platform::testing::RunCommand(command).out; }

// The worksheet's two forms, by the name of its file.
constexpr const char* kWorksheetNames[] = {"workings.csv", "workings.XLSX"};

class Kt20Output : public Kt20Run {
 protected:
  std::map<std::string, std::string> WithWorksheet(const std::string& name = "workings.csv") {
    return {{"PAYROLL_WORKSHEET", (root_ / name).string()}};
  }
  // The worksheet's rows, header first, read back from either form.
  std::vector<Row> WorksheetRows(const std::string& name) {
    if (!IsWorkbookPath(name)) return ReadCsvWorksheet(root_ / name);
    return WorkbookSheetRows(ReadWorkbook(root_ / name).sheets["workings"]);
  }
};

TEST_F(Kt20Output, RawIsTheDefaultAndAsTheProgramSendsIt) {
  HandWorkedCompany();
  const Outcome plain = Run("Y");
  const fs::path named = root_ / "page.pdf";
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
  EXPECT_EQ(Slurp(text), codec::ToUtf8(raw.printed));

  const fs::path pdf = root_ / "page.pdf";
  ASSERT_EQ(Run("Y", {{"PAYROLL_LPT1", pdf.string()}}).status, 0);
  EXPECT_NE(Output("pdfinfo " + pdf.string()).find("A4"), std::string::npos);
  const auto copied = Lines(Output("pdftotext -layout " + pdf.string() + " -"));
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
    env["PAYROLL_FAULTS"] = "P!Pay.DAT:63:1";  // bad record number: Esc ends the program
    const Outcome out = Run("Y<Esc>", env);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(Slurp(pdf), "the earlier page");
    EXPECT_EQ(Slurp(root_ / name), "the earlier workings") << name;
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
  ASSERT_EQ(rows.size(), 1u + 4 * 12);
  EXPECT_EQ(rows[0].at(0), "code");
  ExpectSumsMatchThePage(rows, out.printed);

  const std::vector<std::string> always(12, "counted");
  EXPECT_EQ(Reasons(rows, "E001"), always);
  EXPECT_EQ(Reasons(rows, "E003"), std::vector<std::string>(12, "deleted"));
  EXPECT_EQ(Reasons(rows, "E004"), std::vector<std::string>(12, "left in an earlier year"));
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
  const fs::path before = root_.string() + ".before";
  fs::copy(root_, before, fs::copy_options::recursive);
  const auto fromBefore = [&] {
    fs::remove_all(root_);
    fs::copy(before, root_, fs::copy_options::recursive);
  };
  const Outcome without = Run("Y");
  const auto filesWithout = snapshot();
  for (const char* name : kWorksheetNames) {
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
    EXPECT_FALSE(fs::exists(sheet.parent_path()));
  }
}

TEST_F(Kt20Output, TheSampleCompanysWorksheetAddsUpToItsPage) {
  const fs::path company = root_ / "sample";
  const std::string mkpayroll = std::string(std::getenv("PAYROLL_BIN")) + "/mkpayroll";
  ASSERT_EQ(std::system((mkpayroll + " " + company.string() + " >/dev/null").c_str()), 0);
  programDir_ = company / "PROG";
  const Outcome out = Run("Y", WithWorksheet());
  EXPECT_EQ(out.status, 0);
  const auto rows = ReadCsvWorksheet(root_ / "workings.csv");
  EXPECT_GT(rows.size(), 1u + 12 * 30);
  ExpectSumsMatchThePage(rows, out.printed);
}

}  // namespace
}  // namespace report::testing
