// tessaval-bench-program: the program's own start, as its entry takes it
// (every module's start-up hook, the application object, the main window,
// then shown as Run shows it), in a program that links what the program
// links. It says "mapped" once the main window is on the screen.

#include "window_on_screen.h"

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"

#include <cstdio>
#include <exception>

int main()
{
    tessaval::modules::TModuleTable modules(tessaval::app::ProgramModules());
    tessaval::app::TProgram program(modules);
    try {
        program.Start();
    } catch (...) {
        std::fprintf(stderr, "tessaval-bench-program: %s\n",
                     tessaval::platform::FailureMessage(std::current_exception()).c_str());
        return 1;
    }
    tessaval::platform::Application->ShowMainForm();
    tessaval::bench::SayMappedOnceOnScreen(*tessaval::app::Form1);
}
