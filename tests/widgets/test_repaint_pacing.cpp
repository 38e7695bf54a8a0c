// The window is repainted at most once per frame of its screen: reports that
// come faster than that are painted together, the last state comes to the
// screen within the next frame, and the program's own paint at once is not
// held. The tests also run with an unlimited stack size, where the stack and
// the heap lie next to one another.

#include "gui_fixture.h"

#include "platform/widgets/frame_pacer.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <string>
#include <vector>

using namespace tessaval;
using namespace std::chrono_literals;
using platform::TFrameClock;
using tessaval::testing::GuiTest;

namespace {

TEST(FrameClock, AllowsOneRepaintPerFrameAndWaitsForTheCompositorWhereItSignals)
{
    struct Case {
        const char* name;
        double refreshRate;
        bool signalled;
        bool frameCame;
        std::chrono::microseconds sincePaint;
        bool due;
    };
    const std::vector<Case> cases = {
        {"within a frame at 60 Hz", 60, false, false, 16'000us, false},
        {"a frame later at 60 Hz", 60, false, false, 16'667us, true},
        {"within a frame at 144 Hz", 144, false, false, 6'000us, false},
        {"a frame later at 144 Hz", 144, false, false, 7'000us, true},
        {"an unknown rate counts as 60 Hz", 0, false, false, 16'000us, false},
        {"the compositor has not called back", 60, true, false, 20'000us, false},
        {"the compositor has called back", 60, true, true, 1'000us, true},
        {"the compositor stays silent for four frames", 60, true, false, 66'668us, true},
    };
    const TFrameClock::TTime painted = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameClock clock;
        EXPECT_TRUE(clock.Due(painted)) << "a window never painted may be painted";
        clock.SetRefreshRate(c.refreshRate);
        clock.SetFramesSignalled(c.signalled);
        clock.Painted(painted);
        EXPECT_FALSE(clock.Due(painted)) << "not again at the moment of the repaint";
        if (c.frameCame) {
            clock.FrameCame();
        }
        EXPECT_EQ(clock.Due(painted + c.sincePaint), c.due);
        if (!c.frameCame) {
            EXPECT_TRUE(clock.Due(clock.Deadline())) << "a waiting repaint is due at its deadline";
        }
    }
}

// Counts the repaints of a control.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* control) { control->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The part of the window's picture on the screen that a control covers,
// against the control painted afresh.
void ExpectOnScreenAsPainted(const QImage& screen, QWidget* window, QWidget* control, const char* name)
{
    SCOPED_TRACE(name);
    const QImage fresh = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = fresh.devicePixelRatio();
    const QPoint at = control->mapTo(window, QPoint(0, 0));
    EXPECT_EQ(screen.copy(QRect(at * ratio, fresh.size())).convertToFormat(QImage::Format_RGB32), fresh);
}

// Waits for the given time without handling any event, as a search does
// between two solutions.
void BusyFor(std::chrono::microseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {}
}

TEST_F(GuiTest, ReportsFasterThanTheScreenArePaintedOncePerFrameAndTheLastComesToTheScreen)
{
    constexpr int Reports = 120;
    const TPaintCounter boardPaints(form->StringGrid1->viewport());
    form->ClearMemo();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int report = 1; report <= Reports; ++report) {
        // A report as the search makes it: every cell, a memo line, both
        // labels, then the pending events once.
        for (int p = 0; p < 16; ++p) {
            form->SetBoardCell(p % 4, p / 4, std::to_string((p + report) % 16 + 1));
        }
        form->AddMemoLine("report " + std::to_string(report));
        form->SetCountText(std::to_string(report) + " solutions found");
        form->SetTimeText("Run time    0." + std::to_string(report % 10) + " seconds");
        form->ProcessPendingEvents();
        BusyFor(2ms);
    }
    const double frames = static_cast<double>(elapsed.nsecsElapsed())
        / static_cast<double>(std::chrono::nanoseconds(form->Frames().Clock().FramePeriod()).count());
    // Once per frame, with the first repaint of the run on top.
    EXPECT_LE(boardPaints.Count, frames + 1.0) << Reports << " reports in " << frames << " frames";
    EXPECT_GE(boardPaints.Count, 1);

    WaitUntilPainted();
    const QImage screen = WindowOnScreen();
    for (const auto& [control, name] : std::vector<std::pair<QWidget*, const char*>>{
             {form->StringGrid1, "board"}, {form->Memo1, "memo"}, {form->Label1, "count"}, {form->Label2, "time"}}) {
        ExpectOnScreenAsPainted(screen, form.get(), control, name);
    }
    EXPECT_EQ(form->StringGrid1->Cells(3, 3), std::to_string((15 + Reports) % 16 + 1));
    EXPECT_EQ(form->Memo1->Line(Reports - 1), "report " + std::to_string(Reports));
}

TEST_F(GuiTest, PaintingChangesAtOnceIsNotHeldForTheNextFrame)
{
    form->PaintChanges(); // a repaint has just happened: the next frame is not due
    form->Label1->SetCaption("0 solutions");
    form->SetBoardCell(0, 0, "16");
    form->PaintChanges();
    EXPECT_FALSE(form->RepaintWaiting());
    // On the screen before any event is handled.
    const QImage screen = WindowOnScreen();
    ExpectOnScreenAsPainted(screen, form.get(), form->Label1, "count");
    ExpectOnScreenAsPainted(screen, form.get(), form->StringGrid1, "board");
}

TEST_F(GuiTest, ARepaintThatQtAsksForIsPacedAndThenPainted)
{
    // Right after a repaint the next frame is not due, so a control's
    // repaint() waits for it. A machine that stalls for a frame between the
    // two steps lets the repaint through: a few tries allow for that.
    bool held = false;
    for (int attempt = 0; attempt < 5 && !held; ++attempt) {
        form->PaintChanges();
        form->Label1->SetCaption(std::to_string(attempt) + " solutions");
        form->Label1->repaint();
        held = form->RepaintWaiting();
        WaitUntilPainted();
    }
    EXPECT_TRUE(held) << "a repaint within the frame of the last one was not paced";
    ExpectOnScreenAsPainted(WindowOnScreen(), form.get(), form->Label1, "count");
}

// On Wayland the compositor's frame callback says when the next frame may be
// painted: changes held for it are painted when it comes, and a window with
// nothing to paint asks for no more frames.
TEST_F(GuiTest, OnWaylandHeldChangesArePaintedWhenTheFrameCallbackComes)
{
    if (!form->Frames().Clock().FramesSignalled()) {
        GTEST_SKIP() << "the window system tells no frames";
    }
    // The compositor is given a few frames before the fallback paints what
    // is held; a busy machine may keep it from answering in time now and
    // then, so one callback painting of a few tries is asked for.
    int onFrame = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        SCOPED_TRACE(attempt);
        form->PaintChanges(); // the frame callback for this repaint is still to come
        const auto before = form->Frames().Counts();
        form->Label1->SetCaption(std::to_string(attempt) + " solutions");
        QCoreApplication::sendPostedEvents(form.get(), QEvent::UpdateRequest);
        ASSERT_TRUE(form->RepaintWaiting()) << "a change before the frame callback is held";
        WaitUntilPainted();
        const auto after = form->Frames().Counts();
        EXPECT_EQ(after.HeldPaintedOnFrame + after.HeldPaintedOnTimer,
                  before.HeldPaintedOnFrame + before.HeldPaintedOnTimer + 1);
        onFrame += after.HeldPaintedOnFrame - before.HeldPaintedOnFrame;
        EXPECT_GT(after.FrameCallbacks, before.FrameCallbacks);
    }
    EXPECT_GT(onFrame, 0) << "held changes were painted only when the compositor stayed silent";
    ExpectOnScreenAsPainted(WindowOnScreen(), form.get(), form->Label1, "count");
}

TEST_F(GuiTest, AnIdleWindowIsNotRepaintedAtEveryFrame)
{
    const TPaintCounter boardPaints(form->StringGrid1->viewport());
    const TPaintCounter memoPaints(form->Memo1->viewport());
    const auto before = form->Frames().Counts();
    // Thirty frames at 60 Hz.
    QTest::qWait(500);
    const auto after = form->Frames().Counts();
    EXPECT_EQ(boardPaints.Count, 0);
    EXPECT_EQ(memoPaints.Count, 0);
    // At most the callback of the last repaint before the wait.
    EXPECT_LE(after.FrameCallbacks - before.FrameCallbacks, 1);
    EXPECT_EQ(after.HeldPaintedOnTimer, before.HeldPaintedOnTimer);
}

} // namespace
