#include "platform/widgets/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tessaval::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double DefaultRefreshRate = 60.0;

} // namespace

void TFrameClock::SetRefreshRate(double framesPerSecond)
{
    const double rate = framesPerSecond >= 1.0 ? framesPerSecond : DefaultRefreshRate;
    Period = std::chrono::duration_cast<TDuration>(std::chrono::duration<double>(1.0 / rate));
}

void TFrameClock::Painted(TTime at)
{
    LastPaint = at;
    PaintedBefore = true;
    FrameReady = false;
}

TFrameClock::TTime TFrameClock::Deadline() const
{
    return LastPaint + (Signalled ? SilentCompositorFrames * Period : Period);
}

TFramePacer::TFramePacer(QWidget& window)
    : Window(window)
{
    // Qt's Wayland client asks the compositor for a frame callback with every
    // buffer it commits, and delivers a window's requested update when it comes.
    FrameClock.SetFramesSignalled(QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

bool TFramePacer::Admit()
{
    if (PaintingNow || FrameClock.Due(Clock::now())) {
        return true;
    }
    RepaintWaiting = true;
    if (!Timer.isActive()) {
        StartTimer();
    }
    return false;
}

void TFramePacer::Painted()
{
    const QScreen* screen = Window.screen();
    FrameClock.SetRefreshRate(screen != nullptr ? screen->refreshRate() : 0.0);
    FrameClock.Painted(Clock::now());
    RepaintWaiting = false;
    Timer.stop();
    WaitForFrame();
}

void TFramePacer::WaitForFrame()
{
    QWindow* handle = Window.windowHandle();
    if (!FrameClock.FramesSignalled() || handle == nullptr) {
        return;
    }
    if (WatchedWindow != handle) {
        if (WatchedWindow != nullptr) {
            WatchedWindow->removeEventFilter(this);
        }
        handle->installEventFilter(this);
        WatchedWindow = handle;
    }
    FrameAsked = true;
    handle->requestUpdate();
}

void TFramePacer::PaintNow()
{
    // Admit lets this request through, and QWidget repaints whatever has
    // changed since the last repaint. A repaint nested in it (none is
    // expected: painting handles no events) would be let through as well.
    const bool nested = PaintingNow;
    PaintingNow = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&Window, &request);
    PaintingNow = nested;
}

bool TFramePacer::eventFilter(QObject* watched, QEvent* event)
{
    // The window's own update request, which the compositor's frame callback
    // delivers: the next frame may be painted. Qt would repaint the whole
    // window on it; only what has changed is repainted here.
    if (watched == WatchedWindow && event->type() == QEvent::UpdateRequest && FrameAsked) {
        FrameAsked = false;
        FrameClock.FrameCame();
        ++Counted.FrameCallbacks;
        if (RepaintWaiting) {
            ++Counted.HeldPaintedOnFrame;
            PaintNow();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TFramePacer::StartTimer()
{
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(FrameClock.Deadline() - Clock::now());
    Timer.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())), Qt::PreciseTimer, this);
}

void TFramePacer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != Timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Timer.stop();
    if (!RepaintWaiting) {
        return;
    }
    if (FrameClock.Due(Clock::now())) {
        ++Counted.HeldPaintedOnTimer;
        PaintNow();
    } else {
        StartTimer();
    }
}

} // namespace tessaval::platform
