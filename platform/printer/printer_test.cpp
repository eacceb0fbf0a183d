// The printer's formats and the delivery of a job: raw bytes, UTF-8 text and PDF, to a file
// or a command, and the failures of a delivery.
#include <sys/resource.h>
#include <unistd.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "codec/codec.h"
#include "platform/machine/command_test_support.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer.h"
#include "platform/screen/screen.h"
#include "platform/screen/test_support.h"

namespace fs = std::filesystem;
using platform::PrintFormat;
using platform::testing::Headless;
using platform::testing::RecordingTrap;

namespace {

std::string T(std::u8string_view text) { return codec::Tis(text); }

// A small page with stacked marks, a sara am, numbers and a rule.
const std::string kPage = T(u8"      ข้อมูลสำหรับ กท.20 \r\n\r\n") +
                          T(u8"เดือน  จำนวน  ที่ดิน น้ำ\r\n") + T(u8"มี.ค.   1,234.50\r\n") +
                          std::string(30, '-') + "\r\n";

// The file's bytes unchanged; a file that cannot be opened reads as empty text, so a missing
// output shows up as a failed comparison.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Output(const std::string& command) { return platform::testing::RunCommand(command).out; }

// Blanks squeezed to one and trimmed: pdftotext spaces words by their distance.
std::string Squeezed(std::string_view text) {
  // Only blanks are squeezed, not line ends, so "Pages:      1\n" becomes "Pages: 1\n" and a whole
  // listing can be searched line by line.
  std::string out;
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Splits at the line feed only: a line that ended in CR LF keeps its CR.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives each test an empty directory of its own. Begin starts the machine with a destination in
// it, Print sends a job, and the test itself ends the job, since that is where most failures
// arise.
class PrinterFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; a directory left by an
    // earlier process with the same id is cleared first.
    dir_ = fs::temp_directory_path() / ("printer-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The machine stops before its directory goes, so that the printer has let go of its
    // destination by then.
    platform::Stop();
    fs::remove_all(dir_);
  }
  void Begin(const std::string& lpt1, std::optional<PrintFormat> format = std::nullopt) {
    platform::Settings s = Headless();
    s.lpt1 = lpt1;
    s.printFormat = format;
    ASSERT_TRUE(platform::Start(s));
  }
  // Sends the text as a program does, each CR LF as a PrintLineEnd and the rest through PrintText.
  // A form feed is no line end here: "\x0cmore\r\n" goes out as the piece "\x0cmore" and one line
  // end.
  static void Print(const std::string& bytes) {
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
      platform::PrintText(bytes.substr(start, end - start));
      platform::PrintLineEnd();
    }
    if (start < bytes.size()) platform::PrintText(bytes.substr(start));
  }
  // The files of the directory other than the given ones (temporary files left behind).
  std::vector<std::string> Others(std::initializer_list<std::string> known) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
  }
  fs::path dir_;
};

// The first bytes tell the formats apart: ก is one byte in TIS-620 and three in UTF-8, and a PDF
// starts with its signature. The cases also show that the ending is compared without regard to
// case, that only the last ending counts, and that the setting wins over the name.
TEST_F(PrinterFormats, TheSettingOrTheDestinationsNameChoosesTheFormat) {
  struct Case {
    std::string name;
    std::optional<PrintFormat> format;
    std::string starts;  // how the output starts
  } cases[] = {
      {"page.prn", std::nullopt, T(u8"ก")},
      {"page.txt", std::nullopt, "ก"},
      {"PAGE.TXT", std::nullopt, "ก"},
      {"page.Pdf", std::nullopt, "%PDF"},
      {"page.pdf", PrintFormat::Raw, T(u8"ก")},
      {"page.prn", PrintFormat::Utf8, "ก"},
      {"page.prn", PrintFormat::Pdf, "%PDF"},
      {"page.pdf.prn", std::nullopt, T(u8"ก")},
  };
  for (const auto& c : cases) {
    // Several cases share a name; without this the output of an earlier one could pass for that of
    // the next.
    fs::remove(dir_ / c.name);
    Begin((dir_ / c.name).string(), c.format);
    Print(T(u8"ก\r\n"));
    EXPECT_TRUE(platform::EndPrintJob());
    EXPECT_EQ(Slurp(dir_ / c.name).substr(0, c.starts.size()), c.starts) << c.name;
  }
  // A command gets raw bytes unless the setting says otherwise.
  Begin("|sh -c 'cat >" + (dir_ / "out.pdf").string() + "'");
  Print(T(u8"ก"));
  // Ending the job waits for the command, so its output file is complete when it is read.
  EXPECT_TRUE(platform::EndPrintJob());
  EXPECT_EQ(Slurp(dir_ / "out.pdf"), T(u8"ก"));
  Begin("|sh -c 'cat >" + (dir_ / "out.prn").string() + "'", PrintFormat::Utf8);
  Print(T(u8"ก"));
  EXPECT_TRUE(platform::EndPrintJob());
  EXPECT_EQ(Slurp(dir_ / "out.prn"), "ก");
}

// The marks' columns come back as blanks before the next column: "จำนวน" and the amount
// stand at their byte columns.
TEST_F(PrinterFormats, Utf8IsTheTextWithItsLineEndsAndFormFeed) {
  Begin((dir_ / "page.txt").string());
  Print(kPage + "\x0c\r\n");
  EXPECT_TRUE(platform::EndPrintJob());
  // In the last text line the three blanks before the amount become four: the vowel mark in มี
  // took a byte but no cell, and the gap gives that column back.
  EXPECT_EQ(Slurp(dir_ / "page.txt"),
            "      ข้อมูลสำหรับ กท.20 \r\n\r\nเดือน   จำนวน  ที่ดิน น้ำ\r\nมี.ค.    1,234.50\r\n" +
                std::string(30, '-') + "\r\n\x0c\r\n");
}

TEST_F(PrinterFormats, ADocumentTakesThePlaceOfTheFileOnlyWhenTheJobEnds) {
  std::ofstream(dir_ / "page.pdf") << "an earlier run's page";
  Begin((dir_ / "page.pdf").string());
  Print(kPage);
  // Until the job ends a document's bytes are only collected in memory, so the earlier file is
  // untouched.
  EXPECT_EQ(Slurp(dir_ / "page.pdf"), "an earlier run's page");
  EXPECT_TRUE(platform::EndPrintJob());
  EXPECT_EQ(Slurp(dir_ / "page.pdf").substr(0, 5), "%PDF-");
  EXPECT_TRUE(Others({"page.pdf"}).empty());
  // A job not ended is not delivered; the next job's end makes the file again from
  // everything printed in the run.
  Print("\x0c" "more\r\n");
  platform::ClosePrinter();
  // Still the one page of the first job.
  EXPECT_NE(Squeezed(Output("pdfinfo " + (dir_ / "page.pdf").string())).find("Pages: 1"),
            std::string::npos);
  Print("\x0c" "more\r\n");
  EXPECT_TRUE(platform::EndPrintJob());
  // Closing dropped the delivery but kept the bytes, so the file now holds kPage, the "more" of
  // the closed job and the "more" of this one.
  EXPECT_NE(Squeezed(Output("pdfinfo " + (dir_ / "page.pdf").string())).find("Pages: 3"),
            std::string::npos);
}

// A limit on the size of the files the process writes: past it a write fails as on a full
// disk.
class FileSizeLimit {
 public:
  // By default SIGXFSZ ends the process when a write passes the limit; with the signal ignored the
  // write fails with an error instead.
  explicit FileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Only the soft limit is lowered: a process without privileges can raise that again, but not a
    // lowered hard limit.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes before the signal's old handling comes back, so that no write can meet the
  // limit with the signal active. Lifting it twice does no harm.
  ~FileSizeLimit() {
    Lift();
    std::signal(SIGXFSZ, signal_);
  }
  void Lift() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
  void (*signal_)(int);
};

TEST_F(PrinterFormats, AFullDiskIsReportedAndLeavesNoHalfWrittenFile) {
  std::ofstream(dir_ / "page.txt") << "as it was";
  Begin((dir_ / "page.txt").string());
  std::string lines;
  for (int i = 0; i < 50; ++i) lines += std::string(60, 'x') + "\r\n";
  Print(lines);
  // The job is 50 lines of 62 bytes, 3100 in all, well past this limit. It is set after printing
  // because only the job's end writes the document.
  FileSizeLimit limit(1000);
  {
    RecordingTrap trap;
    platform::TrapScope scope(trap.AsTrap());
    EXPECT_FALSE(platform::EndPrintJob());
    EXPECT_EQ(trap.codes, std::vector<int>{61});
  }
  // The failed document never took the place of the file, and its temporary file is gone too.
  EXPECT_EQ(Slurp(dir_ / "page.txt"), "as it was");
  EXPECT_TRUE(Others({"page.txt"}).empty());

  // Retried once the disk has room again: the document is delivered whole.
  Print("y\r\n");
  std::vector<int> codes;
  // The trap makes room before it answers, so the first attempt fails, the second succeeds and
  // only one code is recorded.
  platform::TrapScope scope([&](int code) {
    codes.push_back(code);
    limit.Lift();
    return platform::TrapAnswer::Retry;
  });
  EXPECT_TRUE(platform::EndPrintJob());
  EXPECT_EQ(codes, std::vector<int>{61});
  // The lines of the job that failed are in the file as well: a file's document is made from
  // everything printed in the run, given up or not.
  EXPECT_EQ(Slurp(dir_ / "page.txt"), lines + "y\r\n");
  EXPECT_TRUE(Others({"page.txt"}).empty());
}

TEST_F(PrinterFormats, ADestinationThatCannotBeWrittenIsReported) {
  struct Case {
    std::string lpt1;
    int code;
  } cases[] = {
      {(dir_ / "missing" / "page.pdf").string(), 76},
      {dir_.string() + "/.pdf", 75},  // a directory of that name
  };
  // Both names end in .pdf and so choose a document, which first touches its destination when the
  // job ends; that is why the trap is set only after printing.
  fs::create_directories(dir_ / ".pdf");
  for (const auto& c : cases) {
    Begin(c.lpt1);
    Print(kPage);
    RecordingTrap trap;
    platform::TrapScope scope(trap.AsTrap());
    EXPECT_FALSE(platform::EndPrintJob()) << c.lpt1;
    EXPECT_EQ(trap.codes, std::vector<int>{c.code}) << c.lpt1;
  }
  EXPECT_TRUE(Others({".pdf"}).empty());
}

// The command's script looks for the flag file. At the first job it is missing, so the script
// creates it and exits with 1; at the second it is there, and the status is 0.
TEST_F(PrinterFormats, ACommandThatRefusesTheJobIsADeviceFaultAndRetrySendsTheJobWhole) {
  // The command refuses its first job and takes the next.
  const std::string out = (dir_ / "job").string();
  const std::string flag = (dir_ / "refused").string();
  const std::string command =
      "|sh -c 'cat >" + out + "; test -f " + flag + " || { touch " + flag + "; exit 1; }'";
  for (const auto format : {PrintFormat::Raw, PrintFormat::Utf8}) {
    // Without the flag the command refuses again, so each format goes through one refusal and one
    // retry.
    fs::remove(flag);
    Begin(command, format);
    RecordingTrap trap;
    trap.answer = platform::TrapAnswer::Retry;
    platform::TrapScope scope(trap.AsTrap());
    Print(T(u8"ก\r\n"));
    Print("x\r\n");
    EXPECT_TRUE(platform::EndPrintJob());
    EXPECT_EQ(trap.codes, std::vector<int>{25});
    // The redirection empties the file at each start, so it holds what the second run received; a
    // retry that sent only the last piece would lack the first line.
    EXPECT_EQ(Slurp(out), format == PrintFormat::Raw ? T(u8"ก\r\nx\r\n") : "ก\r\nx\r\n");
  }
}

// The page as pdftoppm draws it, in grey levels.
struct Picture {
  int width = 0, height = 0;
  // One value for each pixel, row after row from the top, from 0 for black to 255 for white.
  std::vector<int> grey;
};

// A file that cannot be read gives a picture of width 0. Cairo returns a surface object even then,
// so the status is checked and the surface destroyed in both cases.
Picture ReadPng(const fs::path& path) {
  Picture picture;
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    picture.width = cairo_image_surface_get_width(image);
    picture.height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // Rows may be padded, so a row is found by the stride in bytes and the pixel within it by
        // 32-bit words.
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + y * stride) + x;
        const int r = (*pixel >> 16) & 0xFF, g = (*pixel >> 8) & 0xFF, b = *pixel & 0xFF;
        picture.grey.push_back((r + g + b) / 3);
      }
    }
  }
  cairo_surface_destroy(image);
  return picture;
}

TEST_F(PrinterFormats, PdfLooksLikeTheExpectedPicture) {
  Begin((dir_ / "page.pdf").string());
  Print(kPage + "\x0c\r\n");
  ASSERT_TRUE(platform::EndPrintJob());
  Output("pdftoppm -r 30 -gray -png -singlefile " + (dir_ / "page.pdf").string() + " " +
         (dir_ / "page").string());
  const fs::path kept = fs::temp_directory_path() / "page_pdf_actual.png";
  // The copy lies outside the test's directory, which TearDown removes, so that it can be looked
  // at or compared after a failure.
  fs::copy_file(dir_ / "page.png", kept, fs::copy_options::overwrite_existing);
  const Picture actual = ReadPng(dir_ / "page.png");
  const Picture expected =
      ReadPng(fs::path(PAYROLL_TESTDATA) / "page_pdf_expected.png");
  ASSERT_GT(expected.width, 0) << "the expected picture is missing; this run's is " << kept;
  ASSERT_EQ(actual.width, expected.width);
  // With equal sizes the two grey lists have the same length, which the loop below relies on.
  ASSERT_EQ(actual.height, expected.height);
  int inked = 0, differing = 0;
  for (std::size_t i = 0; i < actual.grey.size(); ++i) {
    inked += actual.grey[i] < 128;
    // Differences of up to 96 levels pass, which leaves room for slightly different smoothing at
    // the edges of letters.
    differing += std::abs(actual.grey[i] - expected.grey[i]) > 96;
  }
  // Guards against a page that is blank or nearly so, since most of the expected page is white
  // too.
  EXPECT_GT(inked, 500);
  // At 30 dots per inch the page is about 351 by 248 pixels, some 87,000, so about 435 of them may
  // differ.
  EXPECT_LT(differing, static_cast<int>(actual.grey.size() / 200))
      << "the page differs from the expected picture in " << differing << " pixels; see " << kept;
}

TEST_F(PrinterFormats, PdfTextCopiesAsEveryLineWasPrinted) {
  Begin((dir_ / "page.pdf").string());
  Print(kPage);
  ASSERT_TRUE(platform::EndPrintJob());
  const auto copied = Lines(Output("pdftotext -layout " + (dir_ / "page.pdf").string() + " -"));
  // The position only moves forward, so the lines must be found in the order they were printed;
  // other copied lines between them are skipped.
  std::size_t at = 0;
  for (const std::string& printed : Lines(codec::ToUtf8(kPage))) {
    // Every line of kPage ends in CR LF, so there is at least the CR to cut off, even on the empty
    // second line.
    const std::string line = Squeezed(printed.substr(0, printed.size() - 1));  // without the CR
    if (line.empty()) continue;
    while (at < copied.size() && Squeezed(copied[at]) != line) ++at;
    EXPECT_LT(at, copied.size()) << "not copied in order: " << line;
  }
}

// The document says what it is: its title is the page's heading, its subject what the
// program said, its creator the program.
TEST_F(PrinterFormats, ThePdfCarriesItsHeadingSubjectAndProgram) {
  Begin((dir_ / "page.pdf").string());
  // The subject is read when the document is made, so it has to be set before the job ends.
  platform::SetPrintSubject(T(u8"ค่าจ้างรายปี (แบบ กท.20)"));
  Print(kPage);
  ASSERT_TRUE(platform::EndPrintJob());
  const std::string info = Squeezed(Output("pdfinfo " + (dir_ / "page.pdf").string()));
  // The line end in the searched text makes sure that the title stops there; the blanks around the
  // heading in kPage must not be part of it.
  EXPECT_NE(info.find("Title: ข้อมูลสำหรับ กท.20\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Subject: ค่าจ้างรายปี (แบบ กท.20)\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator: platform_test\n"), std::string::npos) << info;
}

TEST_F(PrinterFormats, AFormFeedInTheMiddleStartsASecondPdfPage) {
  Begin((dir_ / "page.pdf").string());
  Print("first\r\n\x0c\r\nsecond\r\n\x0c\r\n");
  ASSERT_TRUE(platform::EndPrintJob());
  const std::string info = Squeezed(Output("pdfinfo " + (dir_ / "page.pdf").string()));
  // The last form feed is followed by a line end only, and a last page with nothing printed on it
  // is dropped, so two pages remain of three.
  EXPECT_NE(info.find("Pages: 2"), std::string::npos) << info;
  // 297 by 210 millimetres in points of 1/72 inch: 297 / 25.4 * 72 is 841.89.
  EXPECT_NE(info.find("841.89 x 595.28 pts (A4)"), std::string::npos) << info;
  const std::string second =
      Output("pdftotext -f 2 -l 2 " + (dir_ / "page.pdf").string() + " -");
  // The second page is read alone. If it had no text, at(0) would throw and fail the test instead
  // of reading past the end.
  EXPECT_EQ(Squeezed(Lines(second).at(0)), "second");
}

}  // namespace
