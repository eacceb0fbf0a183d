// Test support for the worksheet kt20 writes: its CSV form read back, the page's figures
// beside the sums of the rows, and its workbook form read back by other programs than the
// one that wrote it (openpyxl, and LibreOffice, which works the formulas out again).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/command_test_support.h"
#include "report/kt20_run_fixture.h"
#include "report/number_picture.h"
#include "report/worksheet.h"

namespace report::testing {

using Row = std::vector<std::string>;

inline std::vector<Row> ParseCsv(const std::string& text) {
  std::vector<Row> rows;
  Row row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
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
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  return rows;
}

// The text of a CSV worksheet after its byte-order mark, which it must begin with.
inline std::string CsvWorksheetText(const std::filesystem::path& path) {
  const std::string text = Slurp(path);
  EXPECT_EQ(text.substr(0, kByteOrderMark.size()), kByteOrderMark) << path;
  return text.substr(std::min(text.size(), kByteOrderMark.size()));
}

inline std::vector<Row> ReadCsvWorksheet(const std::filesystem::path& path) {
  return ParseCsv(CsvWorksheetText(path));
}

inline std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The page's pictures of a month line's figures: count, wages, further pay, total, above
// the ceiling, net.
inline constexpr const char* kMonthPictures[6] = {
    "#,###", "##,###,###.##", "##,###,###.##", "##,###,###.##", "##,###,###.##", "##,###,###.##"};

// A figure as the page prints it, without the blanks before it.
inline std::string Printed(double value, const char* picture) {
  return Words(FormatPicture(value, picture)).at(0);
}

// Each month's rows of the worksheet added up and printed as the page prints them.
inline std::vector<std::string> MonthSums(const std::vector<Row>& rows, int month) {
  double counted = 0, wages = 0, otherPay = 0, excess = 0, net = 0;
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
  const double values[6] = {counted, wages, otherPay, wages + otherPay, excess, net};
  for (int i = 0; i < 6; ++i) sums.push_back(Printed(values[i], kMonthPictures[i]));
  return sums;
}

// The figures of month m's line on a raw page (after the month name), and its grand total.
inline std::vector<std::string> PageFigures(const std::string& page, int month) {
  const auto words = Words(Lines(page).at(static_cast<std::size_t>(5 + month)));
  return {words.begin() + 1, words.end()};
}
inline std::string PageGrandTotal(const std::string& page) {
  return Words(Lines(page).at(19)).back();
}

inline void ExpectSumsMatchThePage(const std::vector<Row>& rows, const std::string& page) {
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(MonthSums(rows, m), PageFigures(page, m)) << "month " << m;
  }
}

// The standing of each month of one employee, as the reason column gives it.
inline std::vector<std::string> Reasons(const std::vector<Row>& rows, const std::string& code) {
  std::vector<std::string> reasons;
  for (const Row& r : rows) {
    if (r.at(0) == code) reasons.push_back(r.at(3) == "1" ? "counted" : r.at(4));
  }
  return reasons;
}

// ---------------------------------------------------------------- workbooks

// The reader of workbooks: openpyxl from Debian's archive, under Debian's own Python.
inline std::string WorkbookReader() {
  return std::string("/usr/bin/python3 ") + PAYROLL_TESTDATA + "/read_workbook.py";
}

// One sheet of a workbook as the reader gives it.
struct ReadSheet {
  std::string freeze, filter;
  std::vector<std::string> formats;             // of the second row
  std::map<std::string, double> widths;         // by column letter
  std::vector<std::string> rows;                // CSV lines of the stored values
  std::map<std::string, std::string> formulas;  // by cell
};
struct ReadBook {
  std::string title, subject, created;
  std::vector<std::string> sheetNames;
  std::map<std::string, ReadSheet> sheets;
};

inline ReadBook ReadWorkbook(const std::filesystem::path& path) {
  const auto outcome = platform::testing::RunCommand(WorkbookReader() + " '" + path.string() + "'");
  EXPECT_EQ(outcome.status, 0) << path;
  ReadBook book;
  ReadSheet* sheet = nullptr;
  for (const std::string& line : Lines(outcome.out)) {
    const auto space = line.find(' ');
    const std::string fact = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (fact == "title") book.title = rest;
    if (fact == "subject") book.subject = rest;
    if (fact == "created") book.created = rest;
    if (fact == "sheet") {
      book.sheetNames.push_back(rest);
      sheet = &book.sheets[rest];
    }
    if (sheet == nullptr) continue;
    if (fact == "freeze") sheet->freeze = rest;
    if (fact == "filter") sheet->filter = rest;
    if (fact == "row") sheet->rows.push_back(rest);
    const auto split = rest.find(' ');
    if (fact == "width") sheet->widths[rest.substr(0, split)] = std::stod(rest.substr(split + 1));
    if (fact == "formula") sheet->formulas[rest.substr(0, split)] = rest.substr(split + 1);
    if (fact == "formats") {
      std::istringstream in(rest);
      for (std::string format; std::getline(in, format, '|');) sheet->formats.push_back(format);
    }
  }
  return book;
}

// A sheet's stored values as CSV rows.
inline std::vector<Row> WorkbookSheetRows(const ReadSheet& sheet) {
  std::string text;
  for (const std::string& row : sheet.rows) text += row + "\n";
  return ParseCsv(text);
}

// Sets a cell of a workbook to a number, as a clerk correcting a row does, into `out`.
inline void CorrectCell(const std::filesystem::path& book, const std::string& sheet,
                        const std::string& cell, double value, const std::filesystem::path& out) {
  const auto outcome = platform::testing::RunCommand(
      WorkbookReader() + " '" + book.string() + "' " + sheet + " " + cell + " " +
      std::to_string(value) + " '" + out.string() + "' 2>&1");
  EXPECT_EQ(outcome.status, 0) << outcome.out;
}

// The sheet `sheet` of a workbook as LibreOffice shows it once it has worked every formula
// out again on loading (its own profile in `scratch` says so), as CSV rows.
inline std::vector<Row> RecalculatedSheet(const std::filesystem::path& book,
                                          const std::string& sheet,
                                          const std::filesystem::path& scratch) {
  namespace fs = std::filesystem;
  const fs::path profile = scratch / "office-profile";
  fs::create_directories(profile / "user");
  std::ofstream(profile / "user" / "registrymodifications.xcu")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
         "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
         "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
         "</oor:items>\n";
  const fs::path out = scratch / "office-out";
  fs::remove_all(out);
  // Every sheet to its own file, as shown (the cells' number formats applied).
  const std::string filter =
      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";
  const auto outcome = platform::testing::RunCommand(
      "soffice -env:UserInstallation=file://" + profile.string() + " --headless --convert-to '" +
      filter + "' --outdir '" + out.string() + "' '" + book.string() + "' 2>&1");
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  return ParseCsv(Slurp(out / (book.stem().string() + "-" + sheet + ".csv")));
}

}  // namespace report::testing
