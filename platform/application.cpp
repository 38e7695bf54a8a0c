#include "platform/application.h"

#include "platform/desktop/address_space.h"
#include "platform/desktop/display_check.h"
#include "platform/desktop/memory_reserve.h"
#include "platform/desktop/scale_check.h"
#include "platform/desktop/stack_limit.h"
#include "platform/desktop/translation.h"
#include "platform/desktop/window_system.h"
#include "platform/desktop/window_system_faults.h"
#include "platform/widgets/accessibility.h"
#include "platform/widgets/form.h"
#include "platform/widgets/memo_host.h"

#include <QApplication>
#include <QBackingStore>
#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QWindow>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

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

// What the memo asks of the desktop, from the desktop's room.
class TDesktopMemoHost final : public TMemoHost {
public:
    std::size_t AddressSpaceLeft() override { return platform::AddressSpaceLeft(); }
    bool AddressSpaceLimited() override { return MemoryLeftIsAnAddressSpaceLimit(); }
    std::uint32_t SelectionOwner(bool primary) override { return ClipboardHolder(primary); }
    QString Translate(const char* context, const char* sourceText, int n) override
    {
        return platform::Translate(context, sourceText, nullptr, n);
    }
};

TDesktopMemoHost DesktopMemoHost;

// Whether a paint of the widget has no pixels to paint into: the buffer of
// its window's backing store is a null image. QBackingStore::paintDevice()
// is the surface the widgets of a window paint into between beginPaint() and
// endPaint(), where Qt's repaint sends their paint events. Where the window
// system cannot give it a buffer (an address-space limit leaves no room for
// the shared memory of a new one, as for a larger window), Qt 6.4 paints on
// with a painter that is not active, into which QTextLayout::drawCursor
// crashes (SIGSEGV, the memo's cursor; seen on X11, weston, KWin and sway).
// A window that has not been exposed is left alone: its backing store has no
// buffer before its first paint, and a grab of it paints elsewhere.
bool HasNothingToPaintInto(QWidget* widget)
{
    const QWindow* window = widget->window()->windowHandle();
    QBackingStore* store = widget->backingStore();
    if (window == nullptr || !window->isExposed() || store == nullptr) {
        return false;
    }
    const QPaintDevice* device = store->paintDevice();
    return device != nullptr && device->devType() == QInternal::Image && static_cast<const QImage*>(device)->isNull();
}

// No exception may cross Qt's event loop (QApplication::notify): every failure that escapes
// an event handler ends there and is reported, and the loop goes on. A paint
// with nothing to paint into is left out.
class TGuardedApplication final : public QApplication {
public:
    TGuardedApplication()
        : QApplication(ArgumentCount, Arguments)
    {
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
        if constexpr (QT_VERSION < QT_VERSION_CHECK(7, 0, 0)) {
            if (event->type() == QEvent::Paint && receiver->isWidgetType()
                && HasNothingToPaintInto(static_cast<QWidget*>(receiver))) {
                return true;
            }
        }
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
    // Before Qt starts, and with it its threads.
    EnsureStackToStart();
    std::string platform;
    CheckedDisplay = CheckDisplayCanOpen(&platform);
    // Qt would run on for ever with no window at a scale it cannot draw at.
    CheckScaleCanBeDrawn();
    const bool openGL = PrepareWindowSystem(platform);
    CheckMemoryToStart(platform, openGL);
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
    , WindowSystemGuards(
          std::make_unique<TWindowSystemGuards>([this]() -> QWidget* { return Terminated() ? nullptr : Main; }))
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
    InstallAccessibility();
}

TApplication::~TApplication()
{
    FreeMemoryReserve(Reserve);
    DestroyForms();
    RemoveAccessibility();
    Loop.reset();
    WindowSystemGuards.reset();
    Qt.reset();
    Messages.reset();
}

void TApplication::Initialize()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::Initialize(const TDesktopIdentity& identity, std::function<void()> whereToolkitLost)
{
    Initialize();
    SetToolkitLostHandler(std::move(whereToolkitLost));
    ApplyDesktopIdentity(identity);
}

bool TApplication::FormShown(TForm& form)
{
    if (Active == &form) {
        return false;
    }
    Active = &form;
    return true;
}

void TApplication::FormClosed(TForm& form)
{
    if (Main == &form) {
        Terminate();
    }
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
        LoadTranslations(UserLanguages());
        OwnedApplication = new TApplication();
        Application = OwnedApplication;
        SetFailureSink(Application);
        SetFormOwner(Application);
        SetMemoHost(&DesktopMemoHost);
    }
}

void PlatformModuleShutdown()
{
    // Application stays valid while the forms and QApplication wind down.
    // Where Qt could not go on (the display connection broke, say),
    // QApplication cannot be torn down: the process ends with it in place.
    if (!ToolkitLost()) {
        delete OwnedApplication;
        // Where Qt could not go on, the handler is what runs this hook.
        SetToolkitLostHandler(nullptr);
    }
    OwnedApplication = nullptr;
    Application = nullptr;
    SetFailureSink(nullptr);
    SetFormOwner(nullptr);
    SetMemoHost(nullptr);
}

void SetFatalFailureBox(TErrorReporter box)
{
    FatalFailureBox = std::move(box);
}

void ReportFatalFailure(const std::string& message)
{
    // Written as one piece: fprintf formats an unbuffered stream's output
    // in a buffer of 8 KiB on the stack, which a refused stack-size limit of
    // 16 KiB does not hold.
    const std::string line = "tessaval: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (!DisplayWasUp) {
        ShowFailureWithoutToolkit(message);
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
