// The report program's entry: start-up, open period, confirmation and report, end.
#pragma once

namespace report {

// Runs the program on the machine the platform has brought up; returns the exit status.
int RunReportProgram();

}  // namespace report
