#pragma once

#include "app/module_table.h"

#include <vector>

namespace tessaval::app {

// The program's modules in start-up order: the platform's, then the
// big-integer, number-utility and puzzle modules.
std::vector<TModule> ProgramModules();

// The program: starts the modules, builds and runs the main window, then
// shuts the modules down in reverse. Returns the process's exit status: 0 for
// a normal run, 1 when start-up or shut-down failed (the failure is reported
// on standard error, and in a message box where a display was up).
int RunProgram(TModuleTable& modules);

} // namespace tessaval::app
