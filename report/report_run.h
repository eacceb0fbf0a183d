// What one report run keeps from the first employee to the last: its files, the pay-group
// record the last lookup stopped on and the monthly totals; and the employee the walk hands
// over. The steps of the walk and the computation take the records they read and return
// what they produce; the walk loop keeps it here.
#pragma once

#include <cstdint>

#include "report/month_totals.h"
#include "report/record_file.h"
#include "report/records.h"
#include "report/run_context.h"

namespace report {

// One entry of the employee order file as the walk read it: values of its own, no view into
// the files or into the walk.
struct Employee {
  // The employee's record number in J!Person.DAT and in every parallel file.
  std::int32_t recNo = 0;
  PersonRecord person;
};

// The files of a report run. The channels outlive it: what it opened stays open when it
// goes, until the program closes every file.
struct RunFiles {
  explicit RunFiles(const RunContext& context) : kept(context) {}

  // J!Person.DAT and P!InxSQL.INX, open from OpenEmployeeFiles to the end of the program.
  int personChannel = 0;
  int indexChannel = 0;
  // The files read for each employee, open from their first use to the end of the program.
  KeptFiles kept;
};

// One run of the report, from the first employee to the printed totals. It refers to the
// run context, which must outlive it.
struct ReportRun {
  explicit ReportRun(const RunContext& runContext) : context(runContext), files(runContext) {}

  const RunContext& context;
  RunFiles files;

  // The pay-group record the last lookup stopped on. A lookup that reads no record hands
  // back the one it was given, so the record passes from lookup to lookup and from one
  // employee to the next, and its runs count for an employee whose group is not found.
  PayGroupRecord payGroup;

  MonthTotals totals;
};

}  // namespace report
