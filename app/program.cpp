#include "app/program.h"

#include "app/form1.h"
#include "bigint/big_integer.h"
#include "numbers/prime_table.h"
#include "platform/application.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <exception>

namespace tessaval::app {

namespace {

#include "app/tessaval.xpm"

using platform::Application;

void PuzzleModuleStartup() {}
void PuzzleModuleShutdown() {}

// The window and the application take the program's own icon and version.
void SetUpApplication()
{
    QApplication::setWindowIcon(QIcon(QPixmap(tessaval_xpm)));
    QApplication::setApplicationVersion(QStringLiteral(TESSAVAL_VERSION));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TESSAVAL_DESKTOP_ID));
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

int RunProgram(TModuleTable& modules)
{
    try {
        modules.Startup();
    } catch (...) {
        // The started modules have been shut down by now.
        platform::ReportFatalFailure(platform::FailureMessage(std::current_exception()));
        return 1;
    }

    std::exception_ptr failure;
    if (Application != nullptr) {
        try {
            Application->Initialize();
            SetUpApplication();
            Application->CreateForm(Form1);
            Application->Run();
        } catch (...) {
            failure = std::current_exception();
        }
        // The application's exit step: the window goes before any module's
        // shut-down hook runs.
        Application->DestroyForms();
    }
    Form1 = nullptr;

    try {
        modules.Shutdown();
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        platform::ReportFatalFailure(platform::FailureMessage(failure));
        return 1;
    }
    return 0;
}

} // namespace tessaval::app
