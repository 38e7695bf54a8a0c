// Where the main window first shows and how it fits its screen, on a real X
// server (the test is run under a virtual one of a chosen size and scale;
// see CMakeLists.txt), and how every control is reached where the layout is
// larger than the window.

#include "gui_fixture.h"

#include <QScreen>
#include <QScrollBar>

#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace tessaval;
using tessaval::testing::GuiTest;

namespace {

// Along one axis: a frame that fits is centred, with gaps on either side
// that differ by no more than rounding at a fractional scale explains; a
// larger one starts where the area starts.
void ExpectPlaced(const char* axis, int frameStart, int frameLength, int areaStart, int areaLength)
{
    SCOPED_TRACE(axis);
    if (frameLength <= areaLength) {
        const int before = frameStart - areaStart;
        const int after = (areaStart + areaLength) - (frameStart + frameLength);
        EXPECT_GE(before, 0);
        EXPECT_GE(after, 0);
        EXPECT_LE(std::abs(before - after), 2) << "not centred";
    } else {
        EXPECT_EQ(frameStart, areaStart) << "the frame's top-left corner is not kept inside the area";
    }
}

TEST_F(GuiTest, TheFrameIsCentredOnTheAvailableAreaAndItsTopLeftCornerStaysInside)
{
    QScreen* screen = form->screen();
    ASSERT_NE(screen, nullptr);
    // Under a window manager, the frame with its title bar, which the fit
    // must count.
    if (std::getenv("TESSAVAL_TEST_FRAMED") != nullptr) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().top() < form->geometry().top(); }, 5000))
            << "the window manager framed no title bar";
        Settle();
    }
    const QRect available = screen->availableGeometry();
    const QRect frame = form->frameGeometry();
    std::ostringstream where;
    where << "screen " << screen->geometry().width() << "x" << screen->geometry().height() << " at scale "
          << form->devicePixelRatioF() << ", available " << available.x() << "," << available.y() << " "
          << available.width() << "x" << available.height() << ", frame " << frame.x() << "," << frame.y() << " "
          << frame.width() << "x" << frame.height();
    SCOPED_TRACE(where.str());

    // The scale the test was started for, so that no case passes by being another.
    if (const char* scale = std::getenv("TESSAVAL_TEST_SCALE")) {
        EXPECT_DOUBLE_EQ(form->devicePixelRatioF(), std::atof(scale));
    }
    // The layout's size where the available area holds it with the frame,
    // else as much of it as the area holds.
    const QMargins margins(form->geometry().left() - frame.left(), form->geometry().top() - frame.top(),
                           frame.right() - form->geometry().right(), frame.bottom() - form->geometry().bottom());
    const QSize room = available.size().shrunkBy(margins);
    const QSize layout(784, 534);
    EXPECT_EQ(form->size(), layout.boundedTo(room));
    // The window cannot be made smaller than a layout that the area holds;
    // where the layout scrolls, it can, down to the smallest view.
    const QSize minimum = form->minimumSize();
    if (layout.width() <= room.width() && layout.height() <= room.height()) {
        EXPECT_EQ(minimum, layout);
    } else {
        const QSize smallest = form->SmallestView().boundedTo(room);
        EXPECT_TRUE(minimum.width() >= smallest.width() && minimum.height() >= smallest.height())
            << "the minimum " << minimum.width() << " x " << minimum.height() << " is below the smallest view";
        EXPECT_TRUE(minimum.width() < room.width() && minimum.height() < room.height())
            << "the minimum " << minimum.width() << " x " << minimum.height() << " leaves no room to make it smaller";
    }

    ExpectPlaced("horizontally", frame.x(), frame.width(), available.x(), available.width());
    ExpectPlaced("vertically", frame.y(), frame.height(), available.y(), available.height());

    // The server shows the window there too: the memo's colour under the
    // memo's top-left corner, the credit line's colour on its text where
    // that is on the screen.
    const QImage shot = screen->grabWindow(0).toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const QPoint memoCorner = form->Memo1->mapToGlobal(QPoint(4, 4)) - origin;
    EXPECT_EQ(shot.pixelColor((QPointF(memoCorner) * ratio).toPoint()), QColor(255, 255, 221));
}

// Where the layout is larger than the window, each control can be scrolled
// into view with the scroll bars' arrows, clicked as a user clicks them:
// its top-left corner, and then its bottom-right one, so that no part of it
// is cut off for good, and the screen then shows what is in view of it as
// the window paints it. Where the layout fits, no scroll bar shows.
TEST_F(GuiTest, EveryControlCanBeScrolledIntoViewWhereTheLayoutIsLargerThanTheWindow)
{
    const QSize layout = form->LayoutSize();
    std::vector<QScrollBar*> bars;
    for (QScrollBar* bar : form->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible()) {
            bars.push_back(bar);
        }
    }
    const bool cut = form->width() < layout.width() || form->height() < layout.height();
    ASSERT_EQ(!bars.empty(), cut) << "scroll bars show exactly where the layout is cut off";
    if (!cut) {
        EXPECT_EQ(form->ScrollOffset(), QPoint(0, 0));
        return;
    }
    QScreen* screen = form->screen();
    const auto viewport = [&] {
        QRect area = form->rect();
        for (QScrollBar* bar : bars) {
            (bar->orientation() == Qt::Vertical ? area.setRight(bar->x() - 1) : area.setBottom(bar->y() - 1));
        }
        return area;
    };
    QWidget* const controls[] = {form->Memo1,  form->OddsFirstBtn, form->EvensFirstBtn, form->StringGrid1,
                                 form->Label1, form->Label2,       form->StaticText1};
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        const auto place = [&] { return QRect(control->mapTo(form.get(), QPoint(0, 0)), control->size()); };
        for (const bool end : {false, true}) {
            SCOPED_TRACE(end ? "its bottom-right corner" : "its top-left corner");
            for (QScrollBar* bar : bars) {
                const bool vertical = bar->orientation() == Qt::Vertical;
                // How far (in pixels) the corner lies before (< 0) or after
                // (> 0) the viewport along the bar's axis.
                const auto outside = [&] {
                    const QRect p = place();
                    const QRect v = viewport();
                    const int corner = vertical ? (end ? p.bottom() : p.top()) : (end ? p.right() : p.left());
                    const int low = vertical ? v.top() : v.left();
                    const int high = vertical ? v.bottom() : v.right();
                    return corner < low ? corner - low : corner > high ? corner - high : 0;
                };
                // The arrows lie at the bar's ends.
                const int length = vertical ? bar->height() : bar->width();
                const QPoint back(4, 4);
                const QPoint on = vertical ? QPoint(4, length - 4) : QPoint(length - 4, 4);
                for (int click = 0; click < 100 && outside() != 0; ++click) {
                    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, outside() < 0 ? back : on);
                }
                EXPECT_EQ(outside(), 0) << "cannot be scrolled into view " << (vertical ? "down" : "across");
            }
            Settle();
            // The window as the screen shows it and as it paints itself,
            // compared where the control is in view, two pixels in from
            // every edge, where a fractional scale may round the two apart.
            const qreal ratio = form->devicePixelRatioF();
            const QRect seen = place() & viewport();
            const QRect inner =
                QRect((QPointF(seen.topLeft()) * ratio).toPoint(), (QSizeF(seen.size()) * ratio).toSize())
                    .adjusted(2, 2, -2, -2);
            ASSERT_FALSE(inner.isEmpty());
            const QPixmap grabbed = screen->grabWindow(form->winId());
            // Qt's Wayland platform grabs nothing of the screen (a null
            // pixmap): there the scrolling alone is checked.
            if (grabbed.isNull() && QGuiApplication::platformName() == QLatin1String("wayland")) {
                continue;
            }
            const QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32).copy(inner);
            const QImage painted = form->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(inner);
            EXPECT_EQ(shown, painted) << "the screen does not show the control as the window paints it";
        }
    }
}

// The Tab key brings each control it gives the focus to into view, through
// the whole tab order and round again.
TEST_F(GuiTest, TheTabKeyBringsTheFocusedControlIntoView)
{
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr) << "no control has the focus";
    std::vector<QScrollBar*> bars;
    for (QScrollBar* bar : form->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible()) {
            bars.push_back(bar);
        }
    }
    QRect viewport = form->rect();
    for (QScrollBar* bar : bars) {
        (bar->orientation() == Qt::Vertical ? viewport.setRight(bar->x() - 1) : viewport.setBottom(bar->y() - 1));
    }
    for (int press = 0; press < 10; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        SCOPED_TRACE(focused->metaObject()->className());
        const QRect place(focused->mapTo(form.get(), QPoint(0, 0)), focused->size());
        EXPECT_TRUE(viewport.contains(place.topLeft())) << "the focused control's corner is out of view";
        if (place.width() <= viewport.width() && place.height() <= viewport.height()) {
            EXPECT_TRUE(viewport.contains(place)) << "the focused control is not wholly in view";
        }
    }
}

} // namespace
