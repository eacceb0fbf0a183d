// Which payroll month is open: fixes the period directory and the closing date, or hands
// over to the suite's set-up program when no month is open.
#pragma once

#include <string>

namespace report {

// "MM-YYYY" with a month 01 to 12 and a four-digit year: a period that names a directory.
bool IsOpenPeriod(const std::string& period);

// Reads the open period and sets dataDir and closingDate of the run context; does not
// return when it handed over.
void SelectOpenPeriod();

}  // namespace report
