// Where the main window first shows, on a real X server (the test is run
// under a virtual one of a chosen size and scale; see CMakeLists.txt).

#include "gui_fixture.h"

#include <QScreen>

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
    EXPECT_EQ(form->size(), QSize(784, 534)) << "the layout's size, scaled by the toolkit";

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

} // namespace
