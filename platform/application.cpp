#include "platform/application.h"

#include "platform/address_space.h"
#include "platform/control_accessible.h"
#include "platform/display_check.h"
#include "platform/form.h"
#include "platform/grid_accessible.h"
#include "platform/translation.h"
#include "platform/wayland_shutdown.h"
#include "platform/window_system_faults.h"

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#ifdef __unix__
#include <sys/mman.h>
#endif

namespace tessaval::platform {

TApplication* Application = nullptr;

namespace {

// The program reads no command line: QApplication gets a one-element list.
int ArgumentCount = 1;
char ProgramName[] = "tessaval";
char* Arguments[] = {ProgramName, nullptr};

// Freed by the platform's shut-down hook, never by an exit handler: Qt may
// end the process with exit() while QApplication runs.
TApplication* OwnedApplication = nullptr;
bool DisplayWasUp = false;
TErrorReporter FatalFailureBox;

// Enough for an error box and what Qt allocates to show it. Measured with
// the test of an allocation that fails with no address space left, on
// headless weston, three runs at scale 1 and three at scale 2: the box showed
// each time with 2 MiB given back, and not each time with 1 MiB or less.
constexpr std::size_t MemoryReserveSize = 4 * 1024 * 1024;

// The memory reserve, its pages touched so that they are the program's and
// not only promised; nullptr where there is no memory for it.
void* TakeMemoryReserve() noexcept
{
#ifdef __unix__
    void* block = mmap(nullptr, MemoryReserveSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        return nullptr;
    }
#else
    void* block = ::operator new(MemoryReserveSize, std::nothrow);
    if (block == nullptr) {
        return nullptr;
    }
#endif
    std::memset(block, 0, MemoryReserveSize);
    return block;
}

void FreeMemoryReserve(void* block) noexcept
{
    if (block == nullptr) {
        return;
    }
#ifdef __unix__
    munmap(block, MemoryReserveSize);
#else
    ::operator delete(block);
#endif
}

// No exception may cross Qt's event loop (QApplication::notify): every failure that escapes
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

// What the display check leaves for QGuiApplication, from the check until
// QGuiApplication has opened its own connection to the window system.
std::unique_ptr<TDisplayConnection> CheckedDisplay;

// Called by QGuiApplication's constructor as soon as its window system
// is open, before the rest of its start.
void ReleaseCheckedDisplay()
{
    CheckedDisplay.reset();
}

// QGuiApplication aborts the process where it cannot open a window system:
// find that out first and fail as an ordinary start-up failure instead.
std::unique_ptr<QApplication> StartToolkit()
{
    // Before Qt starts its threads.
    KeepMallocToOneArena();
    std::string platform;
    CheckedDisplay = CheckDisplayCanOpen(&platform);
    bool openGL = false;
    if (platform.rfind("wayland", 0) == 0) {
        openGL = ChooseWaylandClientBuffers(CompositorDrawsTitleBars(TDisplayEnvironment::Current()));
    }
    CheckMemoryToStart(platform, openGL);
    PreventSessionBusAutolaunch();
    [[maybe_unused]] static const bool releaseRegistered = (qAddPreRoutine(ReleaseCheckedDisplay), true);
    auto toolkit = std::make_unique<TGuardedApplication>();
    CheckedDisplay.reset();
    return toolkit;
}

void ShowErrorBox(const std::string& message)
{
    QWidget* owner = Application != nullptr ? Application->MainForm() : nullptr;
    QMessageBox::critical(owner, QGuiApplication::applicationDisplayName(), QString::fromStdString(message));
}

} // namespace

std::string FailureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return Message("Failure", QT_TRANSLATE_NOOP("Failure", "Out of memory."), -1);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return Message("Failure", QT_TRANSLATE_NOOP("Failure", "Unknown failure."), -1);
    }
}

TApplication::TApplication()
    : Messages(std::make_unique<TToolkitMessages>())
    , Qt(StartToolkit())
    , Faults(std::make_unique<TWindowSystemFaults>(*this))
    , Loop(std::make_unique<QEventLoop>())
    , Reporter(ShowErrorBox)
    , Reserve(TakeMemoryReserve())
{
    if (Reserve == nullptr) {
        throw std::bad_alloc();
    }
    KeepToolkitThreadsSmall();
    InstallTranslations();
    DisplayWasUp = true;
    QAccessible::installFactory(GridAccessibleFactory);
    QAccessible::installFactory(ControlAccessibleFactory);
}

TApplication::~TApplication()
{
    FreeMemoryReserve(Reserve);
    DestroyForms();
    QAccessible::removeFactory(ControlAccessibleFactory);
    QAccessible::removeFactory(GridAccessibleFactory);
    Faults.reset();
    Loop.reset();
    LetWaylandReadersSettle();
    Qt.reset();
    Messages.reset();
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
    bool outOfMemory = false;
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (...) {
    }
    Report(FailureMessage(failure), outOfMemory);
}

void TApplication::ReportShortOfMemory(const std::string& message)
{
    Report(message, true);
}

void TApplication::Report(const std::string& message, bool memoryShort)
{
    // Building the error box takes memory too: where memory is short, the
    // reserve makes room for it.
    if (memoryShort) {
        FreeMemoryReserve(Reserve);
        Reserve = nullptr;
    }
    if (Reporter) {
        try {
            Reporter(message);
        } catch (...) {
            std::fprintf(stderr, "tessaval: %s\n", message.c_str());
        }
    }
    if (Reserve == nullptr) {
        Reserve = TakeMemoryReserve();
    }
}

void TApplication::SetErrorReporter(TErrorReporter reporter)
{
    Reporter = reporter ? std::move(reporter) : TErrorReporter(ShowErrorBox);
}

void PlatformModuleStartup()
{
    if (OwnedApplication == nullptr) {
        // Before Qt starts, so that the display check's messages are in the
        // user's language too.
        LoadTranslations(TLanguageEnvironment::Current());
        OwnedApplication = new TApplication();
        Application = OwnedApplication;
    }
}

void PlatformModuleShutdown()
{
    // Application stays valid while the forms and QApplication wind down.
    // Where Qt could not go on (the display connection broke, say),
    // QApplication cannot be torn down: the process ends with it in place.
    if (!ToolkitLost()) {
        delete OwnedApplication;
    }
    OwnedApplication = nullptr;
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
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), QString::fromStdString(message));
}

} // namespace tessaval::platform
