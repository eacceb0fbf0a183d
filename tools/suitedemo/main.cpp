// suitedemo: a small data-entry program of the suite's kind on an employee table kept
// beside it, and `suitedemo call`, which runs one library routine for tests from outside.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "tools/suitedemo/call.h"
#include "tools/suitedemo/demo_menu.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "call") {
    return suitedemo::RunCall(std::vector<std::string>(argv + 2, argv + argc));
  }
  if (argc > 1) {
    std::fprintf(stderr, "suitedemo: takes no arguments, or call ROUTINE NAME=VALUE ...\n");
    return 2;
  }
  return platform::RunProgram(suitedemo::RunDemoProgram);
}
