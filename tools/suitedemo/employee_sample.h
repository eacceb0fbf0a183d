// The records the demo table starts with: the sample company's staff.
#pragma once

#include <vector>

#include "tools/suitedemo/employee_record.h"

namespace suitedemo {

// The employees of the sample company (40 hired, seed 1, year closing 31-12-2554) that are
// not deleted, in the order they were hired.
std::vector<EmployeeRecord> SampleEmployees();

}  // namespace suitedemo
