// The report run: the page head, the employee walk with the computation, and the month
// lines, the grand total and the form feed on the line printer.
#pragma once

#include <string_view>

#include "report/month_totals.h"
#include "report/run_context.h"

namespace report {

// The page's heading as printed, with its trailing blank, and the label of its grand total.
inline constexpr std::u8string_view kPageHeading = u8"ข้อมูลสำหรับรายงานค่าจ้างตามแบบ กท.20 ";
inline constexpr std::u8string_view kGrandTotalLabel = u8"ยอดรวมทั้งสิ้น";
// The title and subject of the documents made from a run: the page's heading without its
// trailing blank, and what the report is.
inline constexpr std::u8string_view kReportTitle = kPageHeading.substr(0, kPageHeading.size() - 1);
inline constexpr std::u8string_view kReportSubject = u8"ค่าจ้างรายปีสำหรับกองทุนเงินทดแทน (แบบ กท.20)";

// The name of month 1 to 12 on the page.
std::u8string_view PageMonthName(int month);

// Runs the report on the open period of the run context and prints the page.
void PrintWageReport(const RunContext& context);

// The printed page's two parts, for the run and its tests.
void PrintPageHead();
void PrintMonthLines(const MonthTotals& totals);

}  // namespace report
