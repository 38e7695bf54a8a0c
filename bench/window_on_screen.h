#pragma once

// What the start bench's child programs share: each waits until its window is
// on the screen, says so on standard output and ends there. Only Qt and the
// C library, so that a child that needs nothing else links nothing else.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace tessaval::bench {

// The client area of the program's window, which the bare windows share.
inline constexpr int StartWindowWidth = 784;
inline constexpr int StartWindowHeight = 534;

// Handles events until the window is exposed, which the toolkit answers by
// painting it and handing the picture to the display server, then waits for
// the server to have handled everything sent to it. Then tells the parent, and
// ends without tearing anything down: what is timed ends with the window on
// the screen.
[[noreturn]] inline void SayMappedOnceOnScreen(QWidget& window)
{
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    std::fputs("mapped\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace tessaval::bench
