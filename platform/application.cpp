#include "platform/application.h"

#include "platform/control_accessible.h"
#include "platform/display_check.h"
#include "platform/form.h"
#include "platform/grid_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>

namespace tessaval::platform {

TApplication* Application = nullptr;

namespace {

// The program reads no command line: the toolkit gets a one-element list.
int ArgumentCount = 1;
char ProgramName[] = "tessaval";
char* Arguments[] = {ProgramName, nullptr};

std::unique_ptr<TApplication> OwnedApplication;
bool DisplayWasUp = false;
TErrorReporter FatalFailureBox;

// No exception may cross the toolkit's event loop: every failure that escapes
// an event handler ends there and is reported, and the loop goes on.
class TGuardedApplication final : public QApplication {
public:
    TGuardedApplication()
        : QApplication(ArgumentCount, Arguments)
    {
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            if (Application != nullptr) {
                Application->HandleException(std::current_exception());
            }
            return false;
        }
    }
};

// The toolkit ends the process outright where it cannot open a window system:
// find that out first and fail as an ordinary start-up failure instead.
std::unique_ptr<QApplication> StartToolkit()
{
    const std::unique_ptr<TDisplayConnection> checked = CheckDisplayCanOpen();
    PreventSessionBusAutolaunch();
    return std::make_unique<TGuardedApplication>();
}

void ShowErrorBox(const std::string& message)
{
    QWidget* owner = Application != nullptr ? Application->MainForm() : nullptr;
    QMessageBox::critical(owner, QString(), QString::fromStdString(message));
}

// Qt's Wayland client (6.4) reads the connection in two threads of its own.
// Each time the event loop wakes or sleeps, this thread prepares a read for
// the first of them, which takes it up in its poll once it runs again. Should
// the toolkit be torn down before that thread has run, it quits with the read
// still pending; the second reader then waits for ever for it, and the
// teardown for the second reader. On a loaded machine that happened to one
// shut-down in three.
//
// So before the toolkit goes, this waits until neither thread is runnable
// (mostly not at all, at times a few milliseconds, never more than two
// seconds): each is then asleep in its poll, or waiting for a read that
// nothing here will prepare any more.
bool WaylandReaderRunnable()
{
#ifdef __linux__
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator task("/proc/self/task", error); !error && task != fs::directory_iterator();
         task.increment(error)) {
        std::string name;
        std::getline(std::ifstream(task->path() / "comm"), name);
        // The thread's name, "WaylandEventThread", cut to the kernel's 15 characters.
        if (name != "WaylandEventThr") {
            continue;
        }
        std::string stat;
        std::getline(std::ifstream(task->path() / "stat"), stat);
        // The state follows the command name, which ends at the last ')'.
        const std::size_t end = stat.rfind(')');
        if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'R') {
            return true;
        }
    }
#endif
    return false;
}

void LetWaylandReadersSettle()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (WaylandReaderRunnable() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
}

} // namespace

std::string FailureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "Out of memory.";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown failure.";
    }
}

TApplication::TApplication()
    : Qt(StartToolkit())
    , Loop(std::make_unique<QEventLoop>())
    , Reporter(ShowErrorBox)
{
    DisplayWasUp = true;
    QAccessible::installFactory(GridAccessibleFactory);
    QAccessible::installFactory(ControlAccessibleFactory);
}

TApplication::~TApplication()
{
    DestroyForms();
    QAccessible::removeFactory(ControlAccessibleFactory);
    QAccessible::removeFactory(GridAccessibleFactory);
    Loop.reset();
    LetWaylandReadersSettle();
    Qt.reset();
}

void TApplication::Initialize()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    if (Main == nullptr) {
        Main = form.get();
    }
    Owned.push_back(std::move(form));
}

void TApplication::Run()
{
    if (Main == nullptr || TerminateRequested) {
        return;
    }
    ShowMainForm();
    if (!TerminateRequested) {
        Loop->exec();
    }
}

void TApplication::ShowMainForm()
{
    if (Main != nullptr) {
        Main->show();
    }
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate()
{
    TerminateRequested = true;
    Loop->exit(0);
}

void TApplication::DestroyForms()
{
    Active = nullptr;
    Main = nullptr;
    // The last created goes first.
    while (!Owned.empty()) {
        Owned.pop_back();
    }
}

void TApplication::HandleException(std::exception_ptr failure)
{
    const std::string message = FailureMessage(failure);
    if (Reporter) {
        try {
            Reporter(message);
        } catch (...) {
            std::fprintf(stderr, "tessaval: %s\n", message.c_str());
        }
    }
}

void TApplication::SetErrorReporter(TErrorReporter reporter)
{
    Reporter = reporter ? std::move(reporter) : TErrorReporter(ShowErrorBox);
}

void PlatformModuleStartup()
{
    if (!OwnedApplication) {
        OwnedApplication = std::make_unique<TApplication>();
        Application = OwnedApplication.get();
    }
}

void PlatformModuleShutdown()
{
    // Application stays valid while the forms and the toolkit wind down.
    OwnedApplication.reset();
    Application = nullptr;
}

void SetFatalFailureBox(TErrorReporter box)
{
    FatalFailureBox = std::move(box);
}

void ReportFatalFailure(const std::string& message)
{
    std::fprintf(stderr, "tessaval: %s\n", message.c_str());
    std::fflush(stderr);
    if (!DisplayWasUp) {
        return;
    }
    if (FatalFailureBox) {
        FatalFailureBox(message);
        return;
    }
    // The platform's module has usually been shut down by now; the display
    // was up a moment ago, so a short-lived application can show the box.
    std::optional<TGuardedApplication> boxApplication;
    if (QCoreApplication::instance() == nullptr) {
        boxApplication.emplace();
    }
    QMessageBox::critical(nullptr, QString(), QString::fromStdString(message));
}

} // namespace tessaval::platform
