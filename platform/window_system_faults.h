#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

namespace tessaval::platform {

class TApplication;

// Faults of the window system under a running program, met where the toolkit
// would otherwise crash or hang; one exists while the toolkit's application
// does.
//
// The connection to the display broken (the X server or the compositor gone,
// or the program's connection killed): Qt 6.4 prints a warning and ends the
// process, X11 with exit(1), which ran the exit handlers with the toolkit
// still in use and crashed, Wayland with _exit(1), which skips the program's
// own shut-down. At that warning the program ends itself instead: one line
// on standard error, the display-lost handler on the user-interface thread
// (the module table's shut-down, in which the platform's own hook releases
// nothing of the toolkit), then status 1 with no exit handlers run. The
// tests that kill their display server, and Program.ALostDisplay..., check
// that end; where a Qt release no longer ends the process itself, the
// program should end through its loop instead and this can go.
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
