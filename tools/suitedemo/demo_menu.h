// `suitedemo` without arguments: a small data-entry program on the employee table that it
// keeps in the directory it is started from.
#pragma once

namespace suitedemo {

// The program body: the table opened (created when missing), then the main menu until Esc.
int RunDemoProgram();

}  // namespace suitedemo
