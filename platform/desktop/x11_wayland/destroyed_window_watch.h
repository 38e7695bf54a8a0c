#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

namespace tessaval::platform {

// On X11, where another X client destroys the watched window (XDestroyWindow
// from a second connection, as "xdotool windowclose" does), closes it as its
// close box would, once the event has been handled. Watches from when it is
// made, with Qt's application, until it is destroyed; does nothing on other
// window systems.
// Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
class TDestroyedWindowWatch final : public QAbstractNativeEventFilter {
public:
    // The window to close where another client destroys it: the main window
    // while the message loop runs, nullptr where there is none to close.
    using TWatchedWindow = std::function<QWidget*()>;
    explicit TDestroyedWindowWatch(TWatchedWindow watchedWindow);
    ~TDestroyedWindowWatch() override;
    TDestroyedWindowWatch(const TDestroyedWindowWatch&) = delete;
    TDestroyedWindowWatch& operator=(const TDestroyedWindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TWatchedWindow WatchedWindow;
};

} // namespace tessaval::platform
