// The program's main routine: the run context, the open period, the confirmation screen.
#include "report/startup.h"

#include "codec/codec.h"
#include "console/console.h"
#include "console/shared_tables.h"
#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/printer/printer.h"
#include "platform/screen/screen.h"
#include "report/error_trap.h"
#include "report/open_period.h"
#include "report/run_context.h"
#include "report/title_screen.h"
#include "report/wage_report.h"

namespace report {
namespace {

// The texts are UTF-8 here; the chosen set is turned into TIS-620 by codec::Tis when it goes into
// the context.
struct Labels {
  const char8_t* title;
  const char8_t* contact;
  const char8_t* helpKey;
  const char8_t* exitKey;
};

constexpr Labels kThaiLabels = {u8"     โปรแกรมบัญชีเงินเดือน  ", u8"โทร 02-123-4567",
                                u8" F1 = อธิบาย ", u8" Esc = ออก "};
constexpr Labels kEnglishLabels = {u8"[ PAYROLL  SYSTEM ]", u8"Tel 02-123-4567",
                                   u8"F1 = HELP    ", u8"Esc = EXIT  "};

constexpr char8_t kCompanyName[] = u8"บริษัท ทองไทยการค้า จำกัด";
constexpr int kPrinterWidth = 233;

}  // namespace

int RunReportProgram() {
  console::AllocateSharedTables();
  // The trap object lives to the end of the routine, so the calls below run under ReportErrorTrap,
  // the final CloseAllFiles included.
  platform::TrapScope trap(ReportErrorTrap);
  RetryCount() = 0;
  platform::KitInit(1);

  // The program's run context: it outlives everything it is handed to.
  RunContext rc;
  platform::SetPrinterWidth(kPrinterWidth);
  platform::SetPrintSubject(codec::Tis(kReportSubject));
  rc.companyName = codec::Tis(kCompanyName);
  console::SetDisplayMode(rc.displayMode);

  // Both values replace the defaults in rc before the title screen shows dataDir. They belong
  // together: the report reads period files from dataDir and judges employment against
  // closingDate, so changing one alone would mix two periods.
  const SelectedPeriod period = SelectOpenPeriod(rc);
  rc.dataDir = period.dataDir;
  rc.closingDate = period.closingDate;

  const Labels& labels = rc.language == 0 ? kThaiLabels : kEnglishLabels;
  rc.titleLabel = codec::Tis(labels.title);
  rc.contactText = codec::Tis(labels.contact);
  rc.helpKeyLabel = codec::Tis(labels.helpKey);
  rc.exitKeyLabel = codec::Tis(labels.exitKey);

  // The lambda may hold rc by reference because ConfirmAndPrint calls it before returning. An
  // answer that declines the report skips it, and the status is still 0.
  ConfirmAndPrint(rc, rc.programNumber, [&rc] { PrintWageReport(rc); });
  platform::CloseAllFiles();
  return 0;
}

}  // namespace report
