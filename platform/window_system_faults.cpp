#include "platform/window_system_faults.h"

#include "platform/application.h"
#include "platform/form.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#if defined(__unix__) && !defined(__APPLE__)
#define TESSAVAL_X11 1
#include <xcb/xcb.h>
#endif

namespace tessaval::platform {

namespace {

// The warnings with which Qt 6.4 ends the process where its connection to the
// display breaks.
constexpr const char* LostConnectionWarnings[] = {
    "The X11 connection broke",
    "The Wayland connection broke",
    "The Wayland connection experienced a fatal error",
};

std::atomic<bool> Lost{false};
std::function<void()> LostHandler; // used on the user-interface thread only
Qt::HANDLE UserInterfaceThread = nullptr;
QtMessageHandler PassOn = nullptr;

[[noreturn]] void EndWithLostDisplay()
{
    if (!Lost.exchange(true)) {
        std::fputs("tessaval: the connection to the display was lost\n", stderr);
        std::fflush(stderr);
    }
    if (QThread::currentThreadId() == UserInterfaceThread) {
        if (LostHandler) {
            try {
                LostHandler();
            } catch (...) {
                // The program ends all the same, with the line said.
            }
        }
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // One of the toolkit's own threads (Wayland reads its connection in
    // threads of its own): the user-interface thread ends the program at its
    // next event, or itself meets the broken connection. This thread waits
    // rather than return to the toolkit's _exit, for a few seconds at most.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { EndWithLostDisplay(); }, Qt::QueuedConnection);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::fflush(nullptr);
    std::_Exit(1);
}

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg) {
        for (const char* warning : LostConnectionWarnings) {
            if (message.startsWith(QLatin1String(warning))) {
                EndWithLostDisplay();
            }
        }
    }
    if (PassOn != nullptr) {
        PassOn(type, context, message);
    }
}

} // namespace

void SetDisplayLostHandler(std::function<void()> handler)
{
    LostHandler = std::move(handler);
}

bool DisplayLost()
{
    return Lost.load();
}

TWindowSystemFaults::TWindowSystemFaults(TApplication& application)
    : Owner(application)
{
    UserInterfaceThread = QThread::currentThreadId();
    PassOn = qInstallMessageHandler(FilterMessage);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

TWindowSystemFaults::~TWindowSystemFaults()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    qInstallMessageHandler(PassOn);
    PassOn = nullptr;
}

bool TWindowSystemFaults::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
#ifdef TESSAVAL_X11
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    TForm* main = Owner.MainForm();
    // The toolkit destroys the window itself only with the form, after the
    // message loop has ended, or when it makes the form a new native window,
    // whose number the form then has.
    if (main == nullptr || Owner.Terminated() || main->internalWinId() != destroyed->window) {
        return false;
    }
    // Closed as the close box closes it, once this event has been handled:
    // the loop ends at once, or once a running search has returned.
    QMetaObject::invokeMethod(
        main,
        [form = QPointer<TForm>(main)] {
            if (form != nullptr) {
                form->close();
            }
        },
        Qt::QueuedConnection);
#else
    static_cast<void>(eventType);
    static_cast<void>(message);
#endif
    return false;
}

} // namespace tessaval::platform
