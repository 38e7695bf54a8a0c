#include "app/program.h"

// The program reads no command line.
int main()
{
    tessaval::modules::TModuleTable modules(tessaval::app::ProgramModules());
    return tessaval::app::RunProgram(modules);
}
