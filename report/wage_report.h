// The report run: the page head, the employee walk with the computation, and the month
// lines, the grand total and the form feed on the line printer.
#pragma once

#include "report/month_totals.h"
#include "report/run_context.h"

namespace report {

// Runs the report on the open period of the run context and prints the page.
void PrintWageReport(const RunContext& context);

// The printed page's two parts, for the run and its tests.
void PrintPageHead();
void PrintMonthLines(const MonthTotals& totals);

}  // namespace report
