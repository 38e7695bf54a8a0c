// The window where its layout scrolls (a screen too small for it, or a scale
// too high): which way the wheel moves the layout, and how small the window
// can then be made. The wheel goes through the X server where the test runs
// on one, as buttons 4 to 7 with Shift held as a user holds it; on the
// offscreen platform it goes to the widget under the pointer. The resizes
// come from another X client, as xdotool sends them, and go through the
// window manager that window-manager.sh starts (see CMakeLists.txt).

#include "gui_fixture.h"
#include "x11_fake_input.h"

#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdint>
#include <cstdlib>

using namespace tessaval;
using tessaval::testing::GuiTest;
using tessaval::testing::TX11FakeInput;

namespace {

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QScrollBar* Bar(const QWidget* form, Qt::Orientation orientation)
{
    for (QScrollBar* bar : form->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->orientation() == orientation) {
            return bar;
        }
    }
    return nullptr;
}

// Counts the turns of the wheel that reach a widget, so that a test knows
// when one has been handled, also where it moves nothing.
class TWheelSeen : public QObject {
public:
    TWheelSeen() { QApplication::instance()->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
            ++Count;
        }
        return false;
    }
};

// The angle of one notch of the wheel on X11's buttons 4 to 7, as Qt gives it.
QPoint Notch(int button)
{
    switch (button) {
    case 4:
        return QPoint(0, 120);
    case 5:
        return QPoint(0, -120);
    case 6:
        return QPoint(120, 0);
    default:
        return QPoint(-120, 0);
    }
}

class ScrollingTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Across = Bar(form.get(), Qt::Horizontal);
        Down = Bar(form.get(), Qt::Vertical);
        ASSERT_TRUE(Across != nullptr && Down != nullptr && Across->isVisible() && Down->isVisible())
            << "run on a screen where the layout scrolls both ways";
        if (OnX11()) {
            ASSERT_TRUE(Server.Usable()) << "no X server with the test extension";
        }
    }

    // One notch of the wheel (X11 buttons 4 to 7) at a point of the widget,
    // with Shift held or not; returns once the window has handled it.
    void Turn(QWidget* over, QPoint at, int button, bool shift)
    {
        TWheelSeen seen;
        if (OnX11()) {
            const QPoint screen = over->mapToGlobal(at) * over->devicePixelRatioF();
            constexpr xcb_keysym_t ShiftL = 0xffe1;
            Server.MoveTo(screen.x(), screen.y());
            if (shift) {
                Server.Key(ShiftL, true);
            }
            Server.Button(static_cast<std::uint8_t>(button));
            if (shift) {
                Server.Key(ShiftL, false);
            }
        } else {
            const QPointF global = over->mapToGlobal(QPointF(at));
            QWheelEvent turn(QPointF(at), global, QPoint(), Notch(button), Qt::NoButton,
                             shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &turn);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.Count > 0; }, 5000)) << "the turn never reached the window";
        QApplication::processEvents();
    }

    QScrollBar* Across = nullptr;
    QScrollBar* Down = nullptr;
    TX11FakeInput Server;
};

// Which way the layout moves for each turn of the wheel: along the axis the
// hand moved, sideways with Shift, and never along the other axis where the
// bar it goes to is at its end. Each case starts from the middle of both
// bars, or from the end of one.
TEST_F(ScrollingTest, TheWheelMovesTheLayoutAlongTheAxisTheHandMoved)
{
    enum Where { Ground, OverAcross, OverDown };
    enum Start { Middle, AcrossAtEnd, DownAtEnd };
    struct Case {
        const char* name;
        Where where;
        Start start;
        int button;
        bool shift;
        int across; // the sign of the horizontal bar's move: -1, 0, +1
        int down;
    };
    const Case cases[] = {
        {"the wheel down over the form", Ground, Middle, 5, false, 0, +1},
        {"the wheel up over the form", Ground, Middle, 4, false, 0, -1},
        {"tilted right over the form", Ground, Middle, 7, false, +1, 0},
        {"tilted left over the form", Ground, Middle, 6, false, -1, 0},
        {"Shift and the wheel down over the form", Ground, Middle, 5, true, +1, 0},
        {"Shift and the wheel up over the form", Ground, Middle, 4, true, -1, 0},
        {"tilted right over the form, the horizontal bar at its end", Ground, AcrossAtEnd, 7, false, 0, 0},
        {"Shift and the wheel down over the form, the horizontal bar at its end", Ground, AcrossAtEnd, 5, true, 0, 0},
        {"the wheel down over the form, the vertical bar at its end", Ground, DownAtEnd, 5, false, 0, 0},
        {"the wheel down over the vertical bar", OverDown, Middle, 5, false, 0, +1},
        {"tilted right over the vertical bar", OverDown, Middle, 7, false, +1, 0},
        {"Shift and the wheel down over the vertical bar", OverDown, Middle, 5, true, +1, 0},
        {"the wheel down over the horizontal bar", OverAcross, Middle, 5, false, +1, 0},
        {"the wheel up over the horizontal bar", OverAcross, Middle, 4, false, -1, 0},
        {"tilted right over the horizontal bar", OverAcross, Middle, 7, false, +1, 0},
        {"the wheel down over the horizontal bar at its end", OverAcross, AcrossAtEnd, 5, false, 0, 0},
        {"tilted right over the vertical bar, the horizontal bar at its end", OverDown, AcrossAtEnd, 7, false, 0, 0},
    };
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Across->setValue(c.start == AcrossAtEnd ? Across->maximum() : Across->maximum() / 2);
        Down->setValue(c.start == DownAtEnd ? Down->maximum() : Down->maximum() / 2);
        Settle();
        ASSERT_EQ(form->ScrollOffset(), QPoint(Across->value(), Down->value()));
        // The form's ground: the gap between the memo and the column of the
        // buttons and the board, half way down what is in view.
        const QPoint ground(544 - form->ScrollOffset().x(), Down->height() / 2);
        ASSERT_EQ(form->childAt(ground), nullptr) << "the point is not on the form's ground";
        QWidget* over = c.where == Ground ? static_cast<QWidget*>(form.get()) : c.where == OverAcross ? Across : Down;
        const QPoint at = c.where == Ground ? ground : over->rect().center();
        const QPoint before = form->ScrollOffset();
        Turn(over, at, c.button, c.shift);
        if (HasFatalFailure()) {
            return;
        }
        const QPoint moved = form->ScrollOffset() - before;
        EXPECT_EQ(sign(moved.x()), c.across) << "moved across by " << moved.x();
        EXPECT_EQ(sign(moved.y()), c.down) << "moved down by " << moved.y();
        // One notch moves by the wheel's steps, not by a page.
        EXPECT_LT(std::abs(moved.x()), Across->pageStep());
        EXPECT_LT(std::abs(moved.y()), Down->pageStep());
    }
}

// The window manager's resize (xdotool windowsize, a drag of the frame's
// edge) where the layout scrolls: the window takes a size well below the
// screen's, and no smaller than a view that holds the board whole, which
// the Tab key then brings into view as the screen shows it. Where the layout
// fits the screen, the window keeps the layout's size.
TEST_F(GuiTest, TheWindowManagerCanMakeTheWindowSmallOnceTheLayoutScrolls)
{
    ASSERT_TRUE(OnX11()) << "run under on-display.sh x11 and window-manager.sh";
    const QSize layout = form->LayoutSize();
    const QRect available = form->screen()->availableGeometry();
    const bool scrolls = form->size() != layout;
    const qreal ratio = form->devicePixelRatioF();
    const auto window = static_cast<xcb_window_t>(form->winId());
    TX11FakeInput other;
    ASSERT_TRUE(other.Usable());
    // The client area asked for, in the server's pixels.
    const auto askFor = [&](int width, int height) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
        xcb_configure_window(other.Get(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        other.Sync();
    };
    Settle();
    // Waits for the window manager's answer, which changes the window's
    // size in every case here.
    const auto answered = [&](QSize from) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->size() != from; }, 5000))
            << "the window manager left the window at " << from.width() << " x " << from.height();
        Settle();
    };

    if (!scrolls) {
        SCOPED_TRACE("narrower than the layout and higher, on a screen that holds the layout");
        ASSERT_LT((layout.height() + 40) * ratio, available.height() * ratio - 40);
        const QSize before = form->size();
        askFor(400, qRound((layout.height() + 40) * ratio));
        answered(before);
        EXPECT_EQ(form->height(), layout.height() + 40);
        EXPECT_EQ(form->width(), layout.width()) << "the window was made narrower than its layout";
        return;
    }

    {
        SCOPED_TRACE("600 x 400 pixels, as xdotool windowsize asks");
        const QSize before = form->size();
        askFor(600, 400);
        answered(before);
        EXPECT_LE(std::abs(form->width() * ratio - 600), 2) << "the window is " << form->width() << " wide";
        EXPECT_LE(std::abs(form->height() * ratio - 400), 2) << "the window is " << form->height() << " high";
    }
    {
        SCOPED_TRACE("far smaller than the board");
        const QSize before = form->size();
        askFor(50, 50);
        answered(before);
        const QSize board = form->StringGrid1->size();
        EXPECT_LT(form->width(), available.width() / 2);
        EXPECT_LT(form->height(), available.height() / 2);
        // The view beside the bars holds the board whole, and little more.
        const QSize view(Bar(form.get(), Qt::Vertical)->x(), Bar(form.get(), Qt::Horizontal)->y());
        EXPECT_GE(view.width(), board.width());
        EXPECT_GE(view.height(), board.height());
        EXPECT_LT(view.width(), board.width() * 3 / 2);
        EXPECT_LT(view.height(), board.height() * 3 / 2);
        // The memo lies under the square where the bars meet, which shows
        // the window's ground as the bars beside it do.
        ASSERT_EQ(form->ScrollOffset(), QPoint(0, 0));
        ASSERT_TRUE(QRect(form->Memo1->geometry()).contains(QRect(QPoint(view.width(), view.height()), QSize(2, 2))));
        const QImage shown = form->screen()->grabWindow(form->winId()).toImage();
        const QPoint corner = (QPointF(view.width() + 4, view.height() + 4) * ratio).toPoint();
        EXPECT_EQ(shown.pixelColor(corner), form->palette().color(QPalette::Window))
            << "the layout shows between the bars";
    }

    // The Tab key brings the board wholly into view (it is first in the tab
    // order, so the keyboard comes round to it), and the screen shows it as
    // the window paints it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int press = 0; press < 8 && QApplication::focusWidget() != form->StringGrid1; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), form->StringGrid1);
    Settle();
    const QRect board(form->StringGrid1->mapTo(form.get(), QPoint(0, 0)), form->StringGrid1->size());
    const QRect view(0, 0, Bar(form.get(), Qt::Vertical)->x(), Bar(form.get(), Qt::Horizontal)->y());
    EXPECT_TRUE(view.contains(board)) << "the board is not wholly in view";
    const QImage shown = form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage painted = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inner = QRect((QPointF(board.topLeft()) * ratio).toPoint(), (QSizeF(board.size()) * ratio).toSize())
                            .adjusted(2, 2, -2, -2);
    EXPECT_EQ(shown.copy(inner), painted.copy(inner)) << "the screen does not show the board as the window paints it";
}

} // namespace
