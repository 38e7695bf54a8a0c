#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

namespace tessaval::platform {

class TApplication;

// Faults of the window system under a running program, met where the toolkit
// would otherwise crash or hang; one exists while the toolkit's application
// does.
//
// The main window destroyed by another X client (XDestroyWindow from a
// second connection, as "xdotool windowclose" does): the toolkit (Qt 6.4)
// does not notice, the window is gone and the process would run on for ever.
// The form is closed instead, as its close box would close it. The
// X11.WindowDestroyed tests destroy the window, idle and during a search;
// where the toolkit itself comes to close a window that another client
// destroyed, this watch can go.
class TWindowSystemFaults final : public QAbstractNativeEventFilter {
public:
    explicit TWindowSystemFaults(TApplication& application);
    ~TWindowSystemFaults() override;
    TWindowSystemFaults(const TWindowSystemFaults&) = delete;
    TWindowSystemFaults& operator=(const TWindowSystemFaults&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TApplication& Owner;
};

} // namespace tessaval::platform
