#include "app/program.h"

#include "app/form1.h"
#include "app/modules/first_failure.h"
#include "app/version.h"
#include "bigint/big_integer.h"
#include "numbers/prime_table.h"
#include "platform/application.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QImageReader>

namespace tessaval::app {

namespace {

using platform::Application;

void PuzzleModuleStartup() {}
void PuzzleModuleShutdown() {}

// The program's icon in every size that the build compiles in from
// data/icons (16 to 256 pixels), so that a dock or a task bar takes the size
// it shows rather than scaling up a small one.
QIcon ProgramIcon()
{
    QIcon icon;
    for (QDirIterator file(QStringLiteral(":/icons"), {QStringLiteral("*.png")}); file.hasNext();) {
        const QString path = file.next();
        icon.addFile(path, QImageReader(path).size());
    }
    return icon;
}

// The window and the application take the program's own icon and version.
void SetUpApplication()
{
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setApplicationVersion(QLatin1String(ProgramVersion));
    // The window's class on X11 (the class part of WM_CLASS), which the
    // desktop entry's StartupWMClass names, so that a dock matches the
    // window with the entry.
    QCoreApplication::setApplicationName(QLatin1String(WindowClass));
    // The title of the error boxes, and what the desktop shows for a window
    // without a title of its own.
    //: The program's name, in the window's title and the error boxes' titles
    QGuiApplication::setApplicationDisplayName(QCoreApplication::translate("TForm1", "Tessaval"));
    // Lets the desktop match the window with its menu entry and icon; on
    // Wayland it is the window's app id.
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopId));
}

} // namespace

std::vector<TModule> ProgramModules()
{
    return {
        {"platform", platform::PlatformModuleStartup, platform::PlatformModuleShutdown},
        {"big-integer", bigint::BigIntegerModuleStartup, bigint::BigIntegerModuleShutdown},
        {"number-utility", numbers::NumbersModuleStartup, numbers::NumbersModuleShutdown},
        {"puzzle", PuzzleModuleStartup, PuzzleModuleShutdown},
    };
}

TProgram::TProgram(TModuleTable& modules)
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
    // Where Qt cannot go on (the display lost, say), the window cannot go,
    // but the modules still shut down before the process ends.
    platform::SetToolkitLostHandler([this] { Modules.Shutdown(); });
    if (Application != nullptr) {
        Application->Initialize();
        SetUpApplication();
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
    // Until the hooks are done, Qt failing meanwhile still runs the rest.
    struct TForgetToolkitLoss {
        TForgetToolkitLoss() = default;
        TForgetToolkitLoss(const TForgetToolkitLoss&) = delete;
        TForgetToolkitLoss& operator=(const TForgetToolkitLoss&) = delete;
        ~TForgetToolkitLoss() { platform::SetToolkitLostHandler(nullptr); }
    } const forget;
    Modules.Shutdown();
}

int RunProgram(TModuleTable& modules)
{
    TProgram program(modules);
    TFirstFailure failure;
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
