#include "platform/desktop/x11_wayland/destroyed_window_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

#include <xcb/xcb.h>

namespace tessaval::platform {

TDestroyedWindowWatch::TDestroyedWindowWatch(TWatchedWindow watchedWindow)
    : WatchedWindow(std::move(watchedWindow))
{
    // Qt 6.4's xcb plugin does not notice a window that another client
    // destroyed: the window is gone, and the process would run on for ever.
    // Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
    if constexpr (QT_VERSION < QT_VERSION_CHECK(7, 0, 0)) {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
    }
}

TDestroyedWindowWatch::~TDestroyedWindowWatch()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool TDestroyedWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    QWidget* main = WatchedWindow ? WatchedWindow() : nullptr;
    // Qt destroys the window itself only with the form, after the
    // message loop has ended, or when it makes the form a new native window,
    // whose number the form then has.
    if (main == nullptr || main->internalWinId() != destroyed->window) {
        return false;
    }
    // Closed as the close box closes it, once this event has been handled:
    // the loop ends at once, or once a running search has returned.
    QMetaObject::invokeMethod(
        main,
        [form = QPointer<QWidget>(main)] {
            if (form != nullptr) {
                form->close();
            }
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace tessaval::platform
