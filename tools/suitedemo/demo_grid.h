// The monthly hours grid: one line per employee with the twelve months' hours, a form
// wider than the screen that the field editor scrolls sideways, paged down the table.
#pragma once

#include "tools/suitedemo/employee_table.h"

namespace suitedemo {

// Until the operator leaves with Esc; F10 writes the changed lines to their records.
void EditMonthlyHours(const EmployeeTable& table);

}  // namespace suitedemo
