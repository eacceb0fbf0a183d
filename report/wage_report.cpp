/*
 * Sends the page to the printer as it goes: the head before the walk, the month lines and grand
 * total after it, when the totals are complete. PrintWageReport owns the ReportRun and gives
 * WalkEmployees two callbacks. One computes an employee and keeps the result in the run the walk
 * is using; the other enters a left-out employee in the worksheet and leaves the totals alone.
 */
#include "report/wage_report.h"

#include <cstdio>

#include "codec/codec.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer.h"
#include "report/computation.h"
#include "report/number_picture.h"
#include "report/report_run.h"
#include "report/walk.h"
#include "report/worksheet.h"

namespace report {
namespace {

constexpr const char* kCount = "#,###";
constexpr const char* kAmount = "##,###,###.##";
constexpr const char* kTotal = "###,###,###.##";
constexpr int kRuleWidth = 110;

// Sends spaces until the printer's column (1 at a line start) is n; past it, a new line
// and n - 1 spaces.
void TabTo(int n) {
  // PrinterColumn counts from 0. With n = 18, column 12 gives 6 spaces, while column 20 gives a
  // line end and 17 spaces.
  const int column = platform::PrinterColumn() + 1;
  int spaces = n - column;
  if (column > n) {
    platform::PrintLineEnd();
    spaces = n - 1;
  }
  if (spaces > 0) platform::PrintText(std::string(static_cast<std::size_t>(spaces), ' '));
}

// Calls for one line must go from left to right; a column already passed starts a new line.
void At(int column, std::string_view text) {
  TabTo(column);
  platform::PrintText(text);
}

void Rule(char c) {
  platform::PrintText(std::string(kRuleWidth, c));
  platform::PrintLineEnd();
}

constexpr const char8_t* kMonthNames[12] = {u8"ม.ค.", u8"ก.พ.", u8"มี.ค.", u8"เม.ย.", u8"พ.ค.", u8"มิ.ย.",
                                             u8"ก.ค.", u8"ส.ค.", u8"ก.ย",  u8"ต.ค",  u8"พ.ย",  u8"ธ.ค"};

}  // namespace

std::u8string_view PageMonthName(int month) { return kMonthNames[month - 1]; }

void PrintPageHead() {
  At(35, codec::Tis(kPageHeading));
  platform::PrintLineEnd();
  platform::PrintLineEnd();
  const platform::DateTime now = platform::Now();
  char stamp[32];
  // The remainders hold each field to its width, so the stamp is 23 characters and fits the
  // buffer. The month comes before the day.
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d  /  %02d:%02d:%02d", now.month % 100,
                now.day % 100, now.year % 10000, now.hour % 100, now.minute % 100, now.second % 100);
  At(8, stamp);
  platform::PrintLineEnd();
  Rule('-');
  At(1, codec::Tis(u8"เดือน"));
  At(10, codec::Tis(u8"จำนวน"));
  At(23, codec::Tis(u8"ค่าจ้าง"));
  At(45, codec::Tis(u8"ค่า"));
  At(60, codec::Tis(u8"รวมค่าจ้าง"));
  At(77, codec::Tis(u8"ส่วนที่เกิน"));
  At(89, codec::Tis(u8"ค่าจ้างสุทธิ"));
  platform::PrintLineEnd();
  Rule('-');
}

void PrintMonthLines(const MonthTotals& totals) {
  for (int m = 1; m <= 12; ++m) {
    const MonthAmounts& month = totals[m];
    At(1, codec::Tis(PageMonthName(m)));
    At(7, FormatPicture(month.Headcount, kCount));
    At(18, FormatPicture(month.Wages, kAmount));
    At(40, FormatPicture(month.OtherPay, kAmount));
    At(58, FormatPicture(TotalWages(month), kAmount));
    At(74, FormatPicture(month.Excess, kAmount));
    At(93, FormatPicture(NetWages(month), kAmount));
    platform::PrintLineEnd();
  }
  Rule('-');
  At(10, codec::Tis(kGrandTotalLabel));
  // kTotal is one character longer than kAmount, so it starts one column earlier: 14 characters
  // from column 92 end at 105, as do 13 from column 93 above.
  At(92, FormatPicture(NetGrandTotal(totals), kTotal));
  platform::PrintLineEnd();
  Rule('=');
  platform::PrintText("\x0c");
  platform::PrintLineEnd();
}

void PrintWageReport(const RunContext& context) {
  platform::CloseAllFiles();
  ReportRun run(context);
  Worksheet worksheet(platform::ActiveSettings().worksheet);
  OpenEmployeeFiles(run);
  ClearMonthTotals(run.totals);
  PrintPageHead();
  WalkEmployees(
      run,
      [&](const Employee& employee) {
        // The walk has already put this employee's pay group into run.payGroup. KeepAccount must
        // follow before the walk goes on, as the next lookup starts from the run.
        const EmployeeAccount account =
            AccumulateEmployee(run.context, run.files, employee, run.payGroup);
        KeepAccount(run, account);
        worksheet.Add(employee.person, account.workings);
      },
      [&](const Employee& employee, Standing why) {
        worksheet.Add(employee.person, Unworked(why));
      });
  PrintMonthLines(run.totals);
  platform::EndPrintJob();
  worksheet.Finish(run.totals);
}

}  // namespace report
