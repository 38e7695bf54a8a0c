#include "bench_program.h"

#include "platform/application.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace tessaval::bench {

TBenchProgram::TBenchProgram()
{
    Program.Start();
    platform::Application->ShowMainForm();
    if (!QTest::qWaitForWindowExposed(app::Form1)) {
        std::fputs("tessaval-bench: the window was not exposed\n", stderr);
    }
    QApplication::processEvents();
}

TBenchProgram::~TBenchProgram()
{
    Program.Stop();
}

app::TForm1* TBenchProgram::Window() const
{
    return app::Form1;
}

} // namespace tessaval::bench
