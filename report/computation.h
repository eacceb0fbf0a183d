// The กท.20 computation: adds one employee's months into the monthly totals.
#pragma once

#include "report/month_totals.h"
#include "report/report_run.h"

namespace report {

// The visit action of the report run, with the employee files open. Reads the period record
// and the employee's year, pay, roll, pay-group and monthly runs records afresh
// (other workstations may change them meanwhile), repairs never-written ones of an employee
// on J!Person.DAT, and adds the months before the closing month from the year record and
// the closing month from its pay runs and the pay record into the run's totals. Returns
// what it added, month by month, with the employee's standing in each month.
EmployeeWorkings AccumulateEmployee(ReportRun& run, const Employee& employee);

}  // namespace report
