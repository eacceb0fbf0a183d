// The employee list: the table in code order through the suite's record list, with find;
// a record picked with Enter opens on the form.
#pragma once

#include "tools/suitedemo/employee_table.h"

namespace suitedemo {

// Until the operator leaves the list with Esc (or the table is empty or locked elsewhere).
void BrowseEmployees(const EmployeeTable& table);

}  // namespace suitedemo
