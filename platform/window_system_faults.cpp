#include "platform/window_system_faults.h"

#include "platform/application.h"
#include "platform/form.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>

#if defined(__unix__) && !defined(__APPLE__)
#define TESSAVAL_X11 1
#include <xcb/xcb.h>
#endif

namespace tessaval::platform {

TWindowSystemFaults::TWindowSystemFaults(TApplication& application)
    : Owner(application)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

TWindowSystemFaults::~TWindowSystemFaults()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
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
