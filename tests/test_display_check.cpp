// Which window system start-up finds it can open, and what it says where it
// can open none, for the environments people start the program in.

#include "platform/display_check.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using tessaval::platform::DisplayProblem;
using tessaval::platform::InstalledPlatforms;
using tessaval::platform::TDisplayEnvironment;

namespace {

TDisplayEnvironment Environment(const std::vector<std::string>& settings)
{
    TDisplayEnvironment e;
    for (const std::string& setting : settings) {
        const std::string name = setting.substr(0, setting.find('='));
        const std::string value = setting.substr(name.size() + 1);
        std::string* field = name == "QT_QPA_PLATFORM" ? &e.Platform
            : name == "DISPLAY"                        ? &e.XDisplay
            : name == "WAYLAND_DISPLAY"                ? &e.WaylandDisplay
            : name == "WAYLAND_SOCKET"                 ? &e.WaylandSocket
            : name == "XDG_SESSION_TYPE"               ? &e.SessionType
                                                       : &e.RuntimeDir;
        *field = value;
    }
    return e;
}

const std::vector<std::string> WithoutWayland = {"offscreen", "xcb"};
const std::vector<std::string> WithWayland = {"offscreen", "wayland", "wayland-egl", "xcb"};

TEST(DisplayCheck, NamesWhatWasTriedAndWhatToDo)
{
    QTemporaryDir runtime; // holds no compositor's socket
    ASSERT_TRUE(runtime.isValid());
    const std::string dir = QDir(runtime.path()).absolutePath().toStdString();
    struct Case {
        const char* name;
        std::vector<std::string> environment; // NAME=value
        std::vector<std::string> installed;
        std::string expected; // empty: the start goes ahead
    };
    const std::vector<Case> cases = {
        {"nothing set",
         {},
         WithWayland,
         "No display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set."},
        {"Wayland session, no plugin",
         {"WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=" + dir},
         WithoutWayland,
         "this Wayland session needs Qt's Wayland support (Debian package qt6-wayland), or set DISPLAY to use X11"},
        {"Wayland session, no plugin, bad X display",
         {"DISPLAY=:399", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=" + dir},
         WithoutWayland,
         "this Wayland session needs Qt's Wayland support (Debian package qt6-wayland), or set DISPLAY to use X11; "
         "cannot open the X display ':399'; check that an X server runs there and that DISPLAY and XAUTHORITY are "
         "right"},
        {"Wayland session, no compositor",
         {"WAYLAND_DISPLAY=gone", "XDG_RUNTIME_DIR=" + dir},
         WithWayland,
         "cannot connect to the Wayland display 'gone': no compositor listens at " + dir + "/gone"},
        {"Wayland session, no runtime folder",
         {"WAYLAND_DISPLAY=gone"},
         WithWayland,
         "cannot connect to the Wayland display 'gone': XDG_RUNTIME_DIR is not set"},
        {"Wayland session, a socket handed down", {"WAYLAND_DISPLAY=gone", "WAYLAND_SOCKET=3"}, WithWayland, ""},
        {"X session, no X server there",
         {"DISPLAY=:399", "XDG_SESSION_TYPE=x11"},
         WithWayland,
         "cannot open the X display ':399'; check that an X server runs there and that DISPLAY and XAUTHORITY are "
         "right"},
        {"unknown platform",
         {"QT_QPA_PLATFORM=nonsense", "DISPLAY=:0"},
         WithoutWayland,
         "QT_QPA_PLATFORM names the Qt platform 'nonsense', which is not installed; unset it to let Qt choose, "
         "or use one of: offscreen, xcb"},
        {"Wayland asked for, no plugin",
         {"QT_QPA_PLATFORM=wayland"},
         WithoutWayland,
         "QT_QPA_PLATFORM asks for Wayland ('wayland'), and Qt's Wayland support is not installed (Debian package "
         "qt6-wayland)"},
        {"X11 asked for, no display",
         {"QT_QPA_PLATFORM=xcb"},
         WithWayland,
         "cannot open an X display: DISPLAY is not set; set it to the X display to use"},
        {"a list, the last one opens", {"QT_QPA_PLATFORM=nonsense;XCB:x=1;offscreen"}, WithWayland, ""},
        {"offscreen", {"QT_QPA_PLATFORM=offscreen"}, WithoutWayland, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayProblem(Environment(c.environment), c.installed), c.expected);
    }
}

// On a real X server of one screen (on-display.sh x11): the display opens by
// its number alone or with screen 0, and a screen it lacks is refused with
// what to set instead.
TEST(DisplayCheck, RefusesAScreenTheXServerLacks)
{
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    if (display.empty() || display.find('.') != std::string::npos) {
        GTEST_SKIP() << "needs the test X server of on-display.sh x11";
    }
    const std::string refused = "': its X server has no screen ";
    const std::string advice = " (it has 1 screen); set DISPLAY to a screen it has, such as '" + display + "'";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {display, ""},
        {display + ".0", ""},
        {display + ".1", "cannot open the X display '" + display + ".1" + refused + "1" + advice},
        {display + ".7", "cannot open the X display '" + display + ".7" + refused + "7" + advice},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(DisplayProblem(Environment({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + value}), WithoutWayland), expected);
    }
}

TEST(DisplayCheck, FindsTheInstalledPlatformPlugins)
{
    const std::vector<std::string> installed = InstalledPlatforms();
    for (const char* name : {"offscreen", "xcb", "wayland"}) {
        EXPECT_NE(std::find(installed.begin(), installed.end(), name), installed.end()) << name;
    }
    EXPECT_TRUE(std::is_sorted(installed.begin(), installed.end()));
}

} // namespace
