#pragma once

#include "app/form1.h"
#include "app/program.h"
#include "modules/module_table.h"

namespace tessaval::bench {

// The program as its entry starts it: every module, then the main window,
// shown, with its first activation done.
class TBenchProgram {
public:
    TBenchProgram();
    ~TBenchProgram();
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;

    app::TForm1* Window() const;

private:
    modules::TModuleTable Modules{app::ProgramModules()};
    app::TProgram Program{Modules};
};

} // namespace tessaval::bench
