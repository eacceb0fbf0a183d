// The employee form: one record's fields edited on a framed screen, saved through the
// index engine (a changed code moves the record to its new key), deleted after a
// question, and the save question when a changed form is left.
#pragma once

#include <cstdint>

#include "tools/suitedemo/employee_table.h"

namespace suitedemo {

enum class FormOutcome { Saved, Deleted, Left };

// Edits the record `recordNumber` of the table, or a new one when it is 0.
FormOutcome EditEmployee(const EmployeeTable& table, std::int32_t recordNumber);

}  // namespace suitedemo
