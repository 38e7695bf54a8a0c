#pragma once

#include "modules/module_table.h"

#include <vector>

namespace tessaval::app {

// The program's modules in start-up order: the platform's, then the
// big-integer, number-utility and puzzle modules.
std::vector<modules::TModule> ProgramModules();

// The program's course, step by step. The program's entry takes every step
// (RunProgram); the window tests and the bench take the same steps and drive
// the window between Start and Stop, so that they run what the program runs.
class TProgram {
public:
    explicit TProgram(modules::TModuleTable& modules);
    // Stops the program if Start was called and Stop was not, reporting
    // nothing: a test that ends early still leaves no window, application
    // object or module state behind.
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Runs the start-up hooks in list order, initialises the application
    // object and creates the main window Form1, hidden, with an empty board.
    // When a start-up hook fails, the started modules have been shut down
    // before the failure passes on.
    void Start();

    // Shows the main window and dispatches events until it is closed.
    void Run();

    // The application's exit step (Form1 and its controls are destroyed),
    // then the shut-down hooks in reverse order. The first failure passes on
    // once every hook has had its turn. Does nothing when nothing is started.
    void Stop();

private:
    modules::TModuleTable& Modules;
    bool Started = false;
};

// The program: starts the modules, builds and runs the main window, then
// shuts the modules down in reverse. Returns the process's exit status: 0 for
// a normal run, 1 when start-up or shut-down failed (the failure is reported
// on standard error, and in a message box where a display was up). Where Qt
// cannot go on (the connection to the display broke, say), the process ends
// from within the run, with status 1, once the shut-down hooks have run.
int RunProgram(modules::TModuleTable& modules);

} // namespace tessaval::app
