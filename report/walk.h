// The employee walk: every entry of the employee order file, shown on the screen with a
// progress bar, and the employees who enter the report handed to the caller's action.
#pragma once

#include <functional>

#include "report/report_run.h"

namespace report {

// Opens J!Person.DAT and P!InxSQL.INX in the master directory; they stay open until the
// program closes every file.
void OpenEmployeeFiles(ReportRun& run);

// Calls `visit` with each employee of P!InxSQL.INX, in its order, who is not deleted and
// did not leave in a year before the closing date's. Every entry is shown on the screen
// first. An employee left out is handed to `leftOut`, when given, with the reason (Deleted
// or LeftInEarlierYear). An entry whose order record or person record could not be read is
// passed over. The pay group of the walk's own employment test is kept in the run. The
// employee handed to an action lives for the call only; an action that keeps it copies it.
void WalkEmployees(ReportRun& run, const std::function<void(const Employee&)>& visit,
                   const std::function<void(const Employee&, Standing)>& leftOut = {});

// Draws the progress bar for entry `current` of `total` on `row`; the last entry clears it.
void ShowProgress(int current, int total, int row);

}  // namespace report
