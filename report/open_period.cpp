#include "report/open_period.h"

#include <cstdio>

#include "calendar/calendar.h"
#include "context/context.h"
#include "platform/machine/machine.h"
#include "report/record_file.h"
#include "report/records.h"
#include "report/run_context.h"

namespace report {
namespace {

// The return marker: record 1 of P!.DAT names the program that last handed over.
struct MarkerRecord : RecordImage<8> {};
inline constexpr TextField<MarkerRecord> kReturnMarker{0, 8};
constexpr std::string_view kMarkerFile = "P!.DAT";
constexpr std::string_view kThisProgramMarker = "Tmb_07";

[[noreturn]] void HandOverToSetUp(const RunContext& rc) {
  {
    RecordFile marker(rc, Directory::Master, kMarkerFile, MarkerRecord::kLength);
    MarkerRecord record;
    marker.Read(1, record);
    Put(record, kReturnMarker, kThisProgramMarker);
    marker.Write(1, record);
  }
  context::WriteContextBlock(rc.contextText, rc.contextByte8, rc.programNumber, rc.language,
                             rc.displayMode, rc.contextByte12);
  platform::StartSetupProgram();
  platform::EndProgram(0);  // the operator gave up starting it
}

}  // namespace

bool IsOpenPeriod(const std::string& period) {
  auto digit = [&](std::size_t i) { return period[i] >= '0' && period[i] <= '9'; };
  if (period.size() != 7 || period[2] != '-') return false;
  for (const std::size_t i : {0u, 1u, 3u, 4u, 5u, 6u}) {
    if (!digit(i)) return false;
  }
  const int month = (period[0] - '0') * 10 + (period[1] - '0');
  return month >= 1 && month <= 12;
}

SelectedPeriod SelectOpenPeriod(const RunContext& rc) {
  RecordFile systemFile(rc, kSystemFile);
  SystemRecord system;
  // When the operator gave up reading the period, nothing is known about it: the program
  // ends rather than hand over, which would write the marker and start the set-up program.
  if (systemFile.Channel() == 0 || !systemFile.Read(1, system)) platform::EndProgram(0);
  const std::string period = Get(system, kOpenPeriod);

  // An open period always decides the directory and the closing date, whatever period
  // the context block names: the built-in defaults fit only one period.
  if (!IsOpenPeriod(period)) HandOverToSetUp(rc);
  SelectedPeriod selected;
  selected.dataDir = "..\\Y" + period.substr(3, 4) + "M" + period.substr(0, 2) + "\\";
  float monthLength = 999;
  calendar::CheckDate("01-" + period, 1, 1, monthLength);
  char day[3];
  std::snprintf(day, sizeof day, "%02d", static_cast<int>(monthLength));
  selected.closingDate = std::string(day) + "-" + period;
  return selected;
}

}  // namespace report
