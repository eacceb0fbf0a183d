// Which payroll month is open: fixes the period directory and the closing date, or hands
// over to the suite's set-up program when no month is open.
#pragma once

#include <string>

#include "report/run_context.h"

namespace report {

// "MM-YYYY" with a month 01 to 12 and a four-digit year: a period that names a directory.
bool IsOpenPeriod(const std::string& period);

// Where the open period's files are and the day it closes on.
struct SelectedPeriod {
  std::string dataDir;      // ..\YYYYYMMM\, the period directory
  std::string closingDate;  // the last day of the period's month, DD-MM-YYYY
};

// Reads the open period from P!System.SYS in the context's data directory. Does not return
// when it handed over to the set-up program, or when the operator gave up reading it.
SelectedPeriod SelectOpenPeriod(const RunContext& context);

}  // namespace report
