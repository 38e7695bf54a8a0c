#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

namespace tessaval::platform {

// Where Qt cannot go on, the program ends itself at once, with one line on
// standard error that says why, the toolkit-lost handler run on the
// user-interface thread (the module table's shut-down, in which the
// platform's own hook then releases nothing of Qt), and status 1; no exit
// handler runs. One exists from before Qt's application is made until after
// it is gone. What Qt 6.4 does in these cases:
//
// - The connection to the display broken (the X server or the compositor
//   gone, or the program's connection killed): X11 prints a warning and calls
//   exit(1), which ran the exit handlers with Qt still in use and crashed;
//   Wayland calls _exit(1), which skips the program's own shut-down.
// - The Wayland compositor ending the connection over a request it rejected
//   (a protocol error): Wayland calls _exit(1) as well. The line names the
//   error, since the display did not go away.
// - A thread that Qt needs could not start (memory running out under an
//   address-space limit): Qt only warns, and then waits for ever for work
//   that the thread was to do (painting hung in QSemaphore::acquire).
// - A fatal error of Qt's own (qFatal): Qt aborts, with a core file.
//
// The tests X11.LostDisplay.*, Wayland.LostDisplay.idle, X11.MemoryLimit and
// the Program tests of Qt failing (on X11 and Wayland) check these ends.
// Where a Qt release ends its loop instead of the process on a lost display,
// and reports a thread it could not start to the code that asked for it,
// the first two cases can go.
// What the program does where Qt cannot go on: the handler runs on the
// user-interface thread, and the process then ends with status 1. An empty
// handler clears it.
void SetToolkitLostHandler(std::function<void()> handler);
// Whether Qt could not go on: the platform's shut-down hook then leaves Qt
// alone.
bool ToolkitLost();

class TToolkitMessages {
public:
    TToolkitMessages();
    ~TToolkitMessages();
    TToolkitMessages(const TToolkitMessages&) = delete;
    TToolkitMessages& operator=(const TToolkitMessages&) = delete;
};

// Qt's helper threads (a connection reader, a D-Bus thread, a pool of up
// to one thread a core for converting images) each take a stack of 8 MiB of
// address space by default; a window of this program reached 1 GiB on 15
// cores. Once Qt's application is made, this gives the pool's threads small
// stacks. (Their malloc arenas: see KeepMallocToOneArena.)
void KeepToolkitThreadsSmall();

// The main window destroyed by another X client (XDestroyWindow from a
// second connection, as "xdotool windowclose" does): Qt's xcb plugin (Qt 6.4)
// does not notice, the window is gone and the process would run on for ever.
// The window is closed instead, as its close box would close it. The
// X11.WindowDestroyed tests destroy the window, idle and during a search;
// where Qt itself comes to close a window that another client
// destroyed, this watch can go.
class TWindowSystemFaults final : public QAbstractNativeEventFilter {
public:
    // The window to close where another client destroys it: the main window
    // while the message loop runs, nullptr where there is none to close.
    using TWatchedWindow = std::function<QWidget*()>;
    explicit TWindowSystemFaults(TWatchedWindow watchedWindow);
    ~TWindowSystemFaults() override;
    TWindowSystemFaults(const TWindowSystemFaults&) = delete;
    TWindowSystemFaults& operator=(const TWindowSystemFaults&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    TWatchedWindow WatchedWindow;
};

} // namespace tessaval::platform
