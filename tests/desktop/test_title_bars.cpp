// Whether the Wayland compositor draws its clients' title bars, asked of a
// compositor made in the test with libwayland's server library.

#include "environment_fixtures.h"
#include "platform/desktop/x11_wayland/title_bars.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using tessaval::platform::CompositorDrawsTitleBars;
using tessaval::testing::Environment;
using tessaval::testing::TListeningSocket;

namespace {

// A compositor that offers the globals of these names and nothing else, on
// a socket of its own, served from a thread of its own until destroyed.
class TFakeCompositor {
public:
    TFakeCompositor(const std::string& socket, const std::vector<const char*>& globals)
        : Display(wl_display_create())
    {
        for (const char* name : globals) {
            Interfaces.push_back(std::make_unique<wl_interface>(wl_interface{name, 1, 0, nullptr, 0, nullptr}));
            wl_global_create(Display, Interfaces.back().get(), 1, nullptr,
                             [](wl_client*, void*, uint32_t, uint32_t) {});
        }
        Served = wl_display_add_socket(Display, socket.c_str()) == 0;
        // Dispatches in short waits: libwayland's own loop cannot be woken
        // from another thread.
        Loop = std::thread([this] {
            while (!Stop) {
                wl_event_loop_dispatch(wl_display_get_event_loop(Display), 20);
                wl_display_flush_clients(Display);
            }
        });
    }
    ~TFakeCompositor()
    {
        Stop = true;
        Loop.join();
        // A client whose hang-up the loop had not yet seen is still there:
        // the display does not destroy its clients by itself.
        wl_display_destroy_clients(Display);
        wl_display_destroy(Display);
    }
    TFakeCompositor(const TFakeCompositor&) = delete;
    TFakeCompositor& operator=(const TFakeCompositor&) = delete;

    bool Served = false;

private:
    wl_display* Display;
    std::vector<std::unique_ptr<wl_interface>> Interfaces;
    std::atomic<bool> Stop = false;
    std::thread Loop;
};

// Whether the compositor draws title bars, asked as start-up asks it, for
// compositors that offer the decoration global, that do not, that cannot be
// asked or that never answer.
TEST(CompositorDrawsTitleBars, OnlyWhereTheCompositorOffersServerSideDecorations)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const std::string dir = runtime.path().toStdString();
    // libwayland's server makes its socket where XDG_RUNTIME_DIR says.
    struct TRuntimeDir {
        QByteArray Saved = qgetenv("XDG_RUNTIME_DIR");
        explicit TRuntimeDir(const std::string& d) { qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(d)); }
        ~TRuntimeDir() { Saved.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", Saved); }
    } runtimeDir(dir);

    const char* const decorations = "zxdg_decoration_manager_v1";
    struct Case {
        const char* name;
        std::vector<const char*> globals;
        std::vector<std::string> environment;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"offers decorations",
         {"wl_compositor", decorations, "xdg_wm_base"},
         {"WAYLAND_DISPLAY=fake", "XDG_RUNTIME_DIR=" + dir},
         true},
        {"offers decorations, named by its path", {decorations}, {"WAYLAND_DISPLAY=" + dir + "/fake"}, true},
        {"offers no decorations",
         {"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v2"},
         {"WAYLAND_DISPLAY=fake", "XDG_RUNTIME_DIR=" + dir},
         false},
        {"another display", {decorations}, {"WAYLAND_DISPLAY=other", "XDG_RUNTIME_DIR=" + dir}, false},
        {"no runtime folder for a name", {decorations}, {"WAYLAND_DISPLAY=fake"}, false},
        {"a connection handed down",
         {decorations},
         {"WAYLAND_SOCKET=3", "WAYLAND_DISPLAY=fake", "XDG_RUNTIME_DIR=" + dir},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TFakeCompositor compositor("fake", c.globals);
        ASSERT_TRUE(compositor.Served);
        EXPECT_EQ(CompositorDrawsTitleBars(Environment(c.environment)), c.expected);
    }
    // The handed-down connection is left in the environment for Qt.
    qputenv("WAYLAND_SOCKET", "3");
    CompositorDrawsTitleBars(Environment({"WAYLAND_SOCKET=3"}));
    EXPECT_EQ(qgetenv("WAYLAND_SOCKET"), "3");
    qunsetenv("WAYLAND_SOCKET");

    // A socket that takes the connection and never answers: the question
    // gives up after its time.
    const std::string silent = dir + "/silent";
    const TListeningSocket listener(silent);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CompositorDrawsTitleBars(Environment({"WAYLAND_DISPLAY=" + silent})));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5)) << "the question waited too long for a silent compositor";
}

} // namespace
