// The report program's start-up values, filled once by the start-up, with the period the
// open-period selection chose, before anything is shown, and read by the rest of the program,
// which is handed it. A context must outlive the report run and the kept files made with
// it, which refer to it; the start-up's lives to the end of the program.
#pragma once

#include <cstdint>
#include <string>

namespace report {

struct RunContext {
  std::string masterDir = "..\\MASTER\\";
  std::string dataDir = "..\\y2554m12\\";
  std::string closingDate = "31-12-2553";  // DD-MM-YYYY, Buddhist era
  std::string companyName;
  std::int16_t language = 0;     // 0 Thai screen texts, otherwise English
  std::int16_t displayMode = 0;  // colour handling of the colour routine
  std::int32_t programNumber = 1050501;
  std::string contextText;  // up to 3 characters, positions 5-7 of the context block
  std::int16_t contextByte8 = 1;
  std::int16_t contextByte12 = 1;
  std::string titleLabel, contactText, helpKeyLabel, exitKeyLabel;
};

}  // namespace report
