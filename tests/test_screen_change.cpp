// The window moved between monitors of different scales on X11, as a window
// manager moves it: from another X client, whose configure request the
// server carries out. Runs under on-display.sh x11 with two monitors side by
// side, the second at twice the scale of the first (QT_SCREEN_SCALE_FACTORS).

#include "gui_fixture.h"

#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

using namespace tessaval;
using tessaval::testing::GuiTest;

namespace {

// Another X client, which moves the window and reads its size as the server has it.
class TOtherClient {
public:
    TOtherClient()
        : Connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~TOtherClient() { xcb_disconnect(Connection); }
    TOtherClient(const TOtherClient&) = delete;
    TOtherClient& operator=(const TOtherClient&) = delete;

    // The window's top-left corner to this point of the screen, in its pixels.
    void Move(xcb_window_t window, QPoint to)
    {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(to.x()), static_cast<std::uint32_t>(to.y())};
        xcb_configure_window(Connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(Connection);
    }

    QSize Size(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), nullptr);
        const QSize size = reply != nullptr ? QSize(reply->width, reply->height) : QSize();
        std::free(reply);
        return size;
    }

private:
    xcb_connection_t* Connection;
};

// Moved onto the monitor at scale 2 and back, the window keeps its size in
// logical pixels: its native window doubles and halves, and the screen shows
// the whole window as the window paints it, the credit line at its bottom
// included.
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
    TOtherClient other;
    ASSERT_EQ(other.Size(window), layout);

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
        other.Move(window, c.at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->screen() == c.screen; }, 5000)) << "the window did not move";
        const qreal ratio = c.screen->devicePixelRatio();
        EXPECT_TRUE(QTest::qWaitFor([&] { return other.Size(window) == layout * ratio; }, 5000))
            << "the native window is " << other.Size(window).width() << " x " << other.Size(window).height();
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

} // namespace
