// The กท.20 computation: one employee's months, as they add into the monthly totals.
#pragma once

#include "report/month_totals.h"
#include "report/report_run.h"

namespace report {

// What the computation worked out for one employee: the workings, month by month with the
// employee's standing in each month, and the pay-group record its last lookup stopped on
// (a copy).
struct EmployeeAccount {
  EmployeeWorkings workings;
  PayGroupRecord payGroup;
};

// The visit action of the report run, with the employee files open. Reads the period record
// and the employee's year, pay, roll, pay-group and monthly runs records afresh (other
// workstations may change them meanwhile), repairs never-written ones of an employee on
// J!Person.DAT, and works out the months before the closing month from the year record and
// the closing month from its pay runs and the pay record. The pay-group lookups start from
// `lastGroup`, the record the run's last lookup stopped on. Of the run it only opens files.
EmployeeAccount AccumulateEmployee(const RunContext& context, RunFiles& files,
                                   const Employee& employee, const PayGroupRecord& lastGroup);

// Keeps an employee's account in the run: its workings add into the totals, and its pay
// group is where the next lookup starts.
void KeepAccount(ReportRun& run, const EmployeeAccount& account);

}  // namespace report
