#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

#include <chrono>

class QEvent;
class QWidget;
class QWindow;

namespace tessaval::platform {

// When a window may be repainted next: once per frame of its screen. A frame
// is the screen's refresh period; where the compositor says when it takes the
// next frame (Wayland's frame callback), a repaint waits for that instead,
// or, should the compositor stay silent, for a few frames at most.
class TFrameClock {
public:
    using TTime = std::chrono::steady_clock::time_point;
    using TDuration = std::chrono::steady_clock::duration;

    // How many frames a repaint waits for a compositor that does not answer.
    static constexpr int SilentCompositorFrames = 4;

    // The screen's refresh rate in frames per second; rates below 1 count as 60.
    void SetRefreshRate(double framesPerSecond);
    // Whether the compositor tells when it takes the next frame.
    void SetFramesSignalled(bool signalled) { Signalled = signalled; }
    bool FramesSignalled() const { return Signalled; }

    TDuration FramePeriod() const { return Period; }

    // The window was repainted at this moment.
    void Painted(TTime at);
    // The compositor has taken the last repaint and is ready for the next.
    void FrameCame() { FrameReady = true; }

    // Whether a repaint now starts a new frame.
    bool Due(TTime now) const { return !PaintedBefore || FrameReady || now >= Deadline(); }
    // When a repaint that waits is due at the latest.
    TTime Deadline() const;

private:
    TDuration Period = std::chrono::microseconds(16'667);
    bool Signalled = false;
    bool PaintedBefore = false;
    bool FrameReady = false;
    TTime LastPaint;
};

// Paces the repainting of a top-level window to its screen's frames. The
// QWidget repaints a window when it handles an update request; the window
// hands each one to Admit. A request that comes less than a frame after the
// last repaint waits: the changes it stands for are painted together when the
// frame is due, by the event loop, or by the next handling of pending events
// after that. Only PaintNow paints at once: the program calls it where a
// change must be on the screen before it goes on. Every other request is
// paced, however it was made, so a control's repaint() that Qt itself calls
// may wait up to a frame.
class TFramePacer final : public QObject {
public:
    explicit TFramePacer(QWidget& window);

    // True where QWidget is to repaint the window now: inside PaintNow, or
    // where a frame is due. Otherwise the repaint waits for the next frame,
    // and the request is used up.
    bool Admit();
    // After QWidget has handled an update request of the window.
    void Painted();
    // Repaints what has changed, at once.
    void PaintNow();
    // Whether changes wait for the next frame.
    bool Waiting() const { return RepaintWaiting; }

    const TFrameClock& Clock() const { return FrameClock; }

    // What has happened since the pacer was made: the compositor's frame
    // callbacks, and the repaints of held changes that each of them, and the
    // timer (the frame due, or a silent compositor), started.
    struct TCounts {
        int FrameCallbacks = 0;
        int HeldPaintedOnFrame = 0;
        int HeldPaintedOnTimer = 0;
    };
    const TCounts& Counts() const { return Counted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void WaitForFrame();
    void StartTimer();

    QWidget& Window;
    TFrameClock FrameClock;
    QBasicTimer Timer;
    QPointer<QWindow> WatchedWindow;
    bool FrameAsked = false;
    bool RepaintWaiting = false;
    bool PaintingNow = false;
    TCounts Counted;
};

} // namespace tessaval::platform
