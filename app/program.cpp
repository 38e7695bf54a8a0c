#include "app/program.h"

#include "app/form1.h"
#include "app/icon_pixels.h"
#include "app/version.h"
#include "bigint/big_integer.h"
#include "modules/first_failure.h"
#include "numbers/prime_table.h"
#include "platform/application.h"

#include <QCoreApplication>

namespace tessaval::app {

namespace {

using platform::Application;

void PuzzleModuleStartup() {}
void PuzzleModuleShutdown() {}

// What the desktop knows the program by; the icon's pixels are made from
// data/icons (16 to 256 pixels) by the build.
platform::TDesktopIdentity DesktopIdentity()
{
    //: The program's name, in the window's title and the error boxes' titles
    return {QCoreApplication::translate("TForm1", "Tessaval").toStdString(), ProgramVersion, WindowClass, DesktopId,
            ProgramIconPixels};
}

} // namespace

std::vector<modules::TModule> ProgramModules()
{
    return {
        {"platform", platform::PlatformModuleStartup, platform::PlatformModuleShutdown},
        {"big-integer", bigint::BigIntegerModuleStartup, bigint::BigIntegerModuleShutdown},
        {"number-utility", numbers::NumbersModuleStartup, numbers::NumbersModuleShutdown},
        {"puzzle", PuzzleModuleStartup, PuzzleModuleShutdown},
    };
}

TProgram::TProgram(modules::TModuleTable& modules)
    : Modules(modules)
{
}

TProgram::~TProgram()
{
    try {
        Stop();
    } catch (...) {
        // Only a program that was not stopped gets here, and it has nobody
        // left to report to.
    }
}

void TProgram::Start()
{
    // The table shuts the started modules down itself when a hook fails.
    Modules.Startup();
    Started = true;
    if (Application != nullptr) {
        // Where Qt cannot go on (the display lost, say), the window cannot
        // go, but the modules still shut down before the process ends.
        Application->Initialize(DesktopIdentity(), [this] { Modules.Shutdown(); });
        Application->CreateForm(Form1);
    }
}

void TProgram::Run()
{
    if (Application != nullptr) {
        Application->Run();
    }
}

void TProgram::Stop()
{
    if (!Started) {
        return;
    }
    Started = false;
    // The application's exit step: the window goes before any module's
    // shut-down hook runs.
    if (Application != nullptr) {
        Application->DestroyForms();
    }
    Form1 = nullptr;
    // Until the hooks are done, Qt failing meanwhile still runs the rest:
    // the platform's own hook, the last, forgets the handler.
    Modules.Shutdown();
}

int RunProgram(modules::TModuleTable& modules)
{
    TProgram program(modules);
    modules::TFirstFailure failure;
    failure.Run([&program] {
        program.Start();
        program.Run();
    });
    failure.Run([&program] { program.Stop(); });
    if (failure) {
        // The started modules have been shut down by now.
        platform::ReportFatalFailure(platform::FailureMessage(failure.Failure()));
        return 1;
    }
    return 0;
}

} // namespace tessaval::app
