/*
 * Brings up the console and the employee table, then loops over a menu that hands the table to the
 * list, the form or the hours grid. Each of these returns here when the operator is done, and the
 * menu is drawn afresh because they paint over the screen.
 */
#include "tools/suitedemo/demo_menu.h"

#include <cstdio>
#include <string>

#include "codec/codec.h"
#include "console/console.h"
#include "console/shared_tables.h"
#include "indexfile/indexfile.h"
#include "platform/machine/machine.h"
#include "platform/screen/screen.h"
#include "tools/suitedemo/demo_form.h"
#include "tools/suitedemo/demo_grid.h"
#include "tools/suitedemo/demo_list.h"
#include "tools/suitedemo/demo_screen.h"

namespace suitedemo {
namespace {

constexpr std::int16_t kPlainColours = 1;  // a display mode that keeps every colour pair
constexpr int kMenuRow = 7;
constexpr int kMenuColumn = 24;

struct MenuEntry {
  const char* key;
  const char8_t* text;
};
constexpr MenuEntry kMenu[] = {
    {" 1 ", u8"รายชื่อพนักงาน / Employee list"},
    {" 2 ", u8"เพิ่มพนักงาน / Add an employee"},
    {" 3 ", u8"ชั่วโมงทำงานรายเดือน / Monthly hours"},
    {" F1 ", u8"คำอธิบาย / Help"},
    {" Esc ", u8"ออกจากโปรแกรม / Exit"},
};

void DrawMenu() {
  ShowScreenTitle(u8"ทะเบียนพนักงาน / Employee register");
  int row = kMenuRow;
  for (const auto& entry : kMenu) {
    WriteAt(row, kMenuColumn, 0, 7, entry.key);
    // Six columns leave a blank after the widest label, " Esc ", which takes five.
    WriteAt(row, kMenuColumn + 6, 7, 0, codec::Tis(entry.text));
    row += 2;
  }
  ShowKeyHint(u8"1, 2, 3 = เลือกงาน   F1 = คำอธิบาย");
  // Five entries from row 7 in steps of two leave row at 17, so the prompt stands on row 18.
  WriteAt(row + 1, kMenuColumn, 14, 0, codec::Tis(u8"เลือก / Choose : "));
}

void RunMenu(const EmployeeTable& table) {
  for (;;) {
    DrawMenu();
    float position = 0;
    std::string key = "F";
    console::ChooseKey("123", position, key);
    if (position == 1) {
      BrowseEmployees(table);
    } else if (position == 2) {
      // Record number 0 asks for a new employee; a blank form follows each saved one until the
      // outcome is something else.
      while (EditEmployee(table, 0) == FormOutcome::Saved) {
      }
    } else if (position == 3) {
      // Esc gives the position after the last of the three choices, so adding a choice moves this
      // number too.
      EditMonthlyHours(table);
    } else if (position == 4) {
      // F1 is not among the choices and is known by its two-character key, a zero byte and scan
      // code 59.
      return;
    } else if (key == std::string{'\0', 59}) {
      ShowScreenHelp(kMenuHelp);
    }
  }
}

}  // namespace

int RunDemoProgram() {
  console::AllocateSharedTables();
  platform::TrapScope trap(indexfile::LibraryErrorHandler);
  platform::KitInit(1);
  console::SetDisplayMode(kPlainColours);
  EmployeeTable table;
  std::string error;
  if (!table.Open(error)) {
    // The screen is given up before the message goes to stderr.
    platform::Stop();
    std::fprintf(stderr, "suitedemo: %s\n", error.c_str());
    return 1;
  }
  RunMenu(table);
  table.Close();
  console::SetColour(7, 0);
  platform::ClearScreen();
  return 0;
}

}  // namespace suitedemo
