// `suitedemo` without arguments: a small data-entry program on the employee table that it
// keeps beside its executable.
#pragma once

namespace suitedemo {

// The program body: the table opened (created when missing), then the main menu until Esc.
int RunDemoProgram();

}  // namespace suitedemo
