// The window moved between monitors of different scales on X11, as a window
// manager moves it: from another X client, whose configure request the
// server carries out. Runs under on-display.sh x11 with two monitors side by
// side, the second at a higher scale than the first (QT_SCREEN_SCALE_FACTORS):
// twice the scale, or a small monitor at 1.5; or a small monitor at the
// first one's scale.

#include "gui_fixture.h"
#include "x11_client.h"

#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace tessaval;
using tessaval::testing::GuiTest;
using tessaval::testing::TX11Client;

namespace {

// The size of a window as the server has it.
QSize ServerSize(TX11Client& client, xcb_window_t window)
{
    int width = 0;
    int height = 0;
    client.Size(window, width, height);
    return QSize(width, height);
}

// Moved onto the monitor at scale 2 and back by another X client, as a
// window manager moves it, the window keeps its size in logical pixels: its
// native window doubles and halves, and the screen shows the whole window as
// the window paints it, the credit line at its bottom included.
TEST_F(GuiTest, MovedOntoAMonitorOfAnotherScaleTheWindowKeepsItsSizeInLogicalPixels)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run under on-display.sh x11 --monitors";
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "run under on-display.sh x11 --monitors with two monitors";
    ASSERT_EQ(screens[0]->devicePixelRatio(), 1.0);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2.0) << "QT_SCREEN_SCALE_FACTORS gives the second monitor 2";
    const QSize layout(784, 534);
    ASSERT_EQ(form->size(), layout);
    const auto window = static_cast<xcb_window_t>(form->winId());
    TX11Client other;
    ASSERT_EQ(ServerSize(other, window), layout);

    struct Case {
        const char* name;
        QScreen* screen;
        QPoint at; // in the server's pixels
    };
    const Case cases[] = {
        {"onto the monitor at scale 2", screens[1], QPoint(1280 + 100, 100)},
        {"back onto the monitor at scale 1", screens[0], QPoint(100, 100)},
        {"onto the monitor at scale 2 again", screens[1], QPoint(1280 + 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.Move(window, c.at.x(), c.at.y());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->screen() == c.screen; }, 5000)) << "the window did not move";
        const qreal ratio = c.screen->devicePixelRatio();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ServerSize(other, window) == layout * ratio; }, 5000))
            << "the native window is " << ServerSize(other, window).width() << " x "
            << ServerSize(other, window).height();
        Settle();
        EXPECT_EQ(form->size(), layout);
        EXPECT_EQ(form->windowHandle()->size(), layout);
        EXPECT_EQ(form->StaticText1->geometry(), QRect(0, 514, 784, 20));
        const QImage shown = c.screen->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage painted = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), layout * ratio);
        EXPECT_EQ(shown, painted) << "the screen does not show the whole window";
    }
}

// Whether any of the form's scroll bars shows.
bool Scrolls(const QWidget* form)
{
    const QList<QScrollBar*> bars = form->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
    return std::any_of(bars.begin(), bars.end(), [](const QScrollBar* bar) { return bar->isVisible(); });
}

// Moved onto a monitor too small for the layout at its scale (1024x768 at
// 1.5, or 640x480 at the large one's scale) and back, the window fits each:
// there its size keeps within the monitor, the layout scrolls and the window
// can be made smaller; back on the large monitor it grows to its layout
// again, scrolls no more and cannot be made smaller than the layout.
TEST_F(GuiTest, MovedOntoASmallMonitorTheWindowFitsItAndGrowsBackOnTheLargeOne)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run under on-display.sh x11 --monitors";
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "run under on-display.sh x11 --monitors with two monitors";
    // The second monitor's scale: 1.5 from QT_SCREEN_SCALE_FACTORS, or the
    // first one's where TESSAVAL_TEST_SCALE says so.
    const char* scale = std::getenv("TESSAVAL_TEST_SCALE");
    ASSERT_EQ(screens[1]->devicePixelRatio(), scale != nullptr ? std::atof(scale) : 1.5)
        << "the second monitor's scale is not the one the test was started for";
    const QSize layout = form->LayoutSize();
    ASSERT_EQ(form->size(), layout);
    const auto window = static_cast<xcb_window_t>(form->winId());
    TX11Client other;

    struct Case {
        const char* name;
        QScreen* screen;
        QPoint at; // in the server's pixels
    };
    const Case cases[] = {
        {"onto the small monitor", screens[1], QPoint(1280 + 20, 20)},
        {"back onto the large monitor", screens[0], QPoint(100, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.Move(window, c.at.x(), c.at.y());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->screen() == c.screen; }, 5000)) << "the window did not move";
        const QSize room = c.screen->availableGeometry().size();
        const QSize expected = layout.boundedTo(room);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->size() == expected; }, 5000))
            << "the window is " << form->width() << " x " << form->height() << " on a monitor of " << room.width()
            << " x " << room.height();
        Settle();
        EXPECT_EQ(Scrolls(form.get()), expected != layout);
        // Where the layout scrolls, the user can make the window smaller
        // still; where it fits, not smaller than the layout.
        if (expected == layout) {
            EXPECT_EQ(form->minimumSize(), layout);
        } else {
            EXPECT_TRUE(form->minimumWidth() < expected.width() && form->minimumHeight() < expected.height())
                << "the minimum is " << form->minimumWidth() << " x " << form->minimumHeight();
        }
    }
}

} // namespace
