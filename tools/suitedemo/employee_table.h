// The demo's keyed table "SUITEDEM" (SUITEDEM.INX and SUITEDEM.DAT in the working
// directory): the index engine maps employee codes to data record numbers, the data file
// holds the employee records. Index and data file stay open while the program runs, on
// two neighbouring channels, as the record list expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/suitedemo/employee_record.h"

namespace suitedemo {

class EmployeeTable {
 public:
  // Opens the table; a table that is missing is created and filled with the sample staff.
  // False, with the reason, when the index there is not one of employee codes.
  bool Open(std::string& error);
  void Close();

  int IndexChannel() const { return index_; }

  // The record number of the code, 0 when the table does not hold it.
  std::int32_t Find(const std::string& code) const;
  // The data record (blank when it could not be read).
  EmployeeRecord Read(std::int32_t recordNumber) const;
  bool Write(std::int32_t recordNumber, const EmployeeRecord& record) const;

  // The index operations, each returning the engine's status: a new code with the record
  // number the engine hands out; a code moved to another with the record it keys; a code
  // removed, its record number given back and its data record blanked.
  std::int16_t Add(const std::string& code, std::int32_t& recordNumber) const;
  std::int16_t Move(const std::string& oldCode, const std::string& newCode, std::int32_t& recordNumber) const;
  std::int16_t Remove(const std::string& code, std::int32_t& recordNumber) const;

  // The record numbers of every code, in code order.
  std::vector<std::int32_t> RecordsInKeyOrder() const;

 private:
  void Fill() const;

  int index_ = 0;
  int data_ = 0;
};

}  // namespace suitedemo
