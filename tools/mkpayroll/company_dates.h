// Calendar arithmetic for the sample company: Buddhist-era dates as serial day numbers.
#pragma once

#include <string>

namespace mkpayroll {

struct Date {
  int year;  // Buddhist era
  int month;
  int day;
};

// Days since 1 January 1970 (Christian era), and back.
int Serial(Date date);
Date FromSerial(int serial);

int DaysInMonth(int year, int month);
Date LastDayOf(int year, int month);

// "DD-MM-YYYY".
std::string DateText(Date date);

}  // namespace mkpayroll
