// Which window system start-up finds it can open, and what it says where it
// can open none, for the environments people start the program in.

#include "environment_fixtures.h"
#include "platform/desktop/x11_wayland/display_check.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tessaval::platform::DisplayProblem;
using tessaval::platform::InstalledPlatforms;
using tessaval::testing::Environment;
using tessaval::testing::TListeningSocket;

namespace {

// Feeds tables of environment settings to DisplayProblem and compares the whole returned text,
// where an empty string means the start goes ahead. Environment turns the "NAME=value" strings
// into the struct that the check takes, and the installed platforms are usually one of the two
// fixed lists here, so those cases do not depend on the plugins of the machine. Sockets and
// temporary folders stand in for a compositor that is there or absent. Two tests look at the real
// machine instead: one needs a running X server and skips without a suitable DISPLAY, the other
// lists the plugins that Qt really has.
const std::vector<std::string> WithoutWayland = {"offscreen", "xcb"};
// The order of the names shows in the expected texts: a refusal offers "offscreen, wayland,
// wayland-egl, xcb" just as they stand here.
const std::vector<std::string> WithWayland = {"offscreen", "wayland", "wayland-egl", "xcb"};

TEST(DisplayCheck, NamesWhatWasTriedAndWhatToDo)
{
    QTemporaryDir runtime; // holds no compositor's socket
    ASSERT_TRUE(runtime.isValid());
    // The path is part of an expected message ("no compositor listens at " and then the folder
    // with "/gone"), so it has to be spelled exactly as it is handed over in XDG_RUNTIME_DIR.
    const std::string dir = QDir(runtime.path()).absolutePath().toStdString();
    struct Case {
        const char* name;
        std::vector<std::string> environment; // NAME=value
        std::vector<std::string> installed;
        std::string expected; // empty: the start goes ahead
    };
    // A setting that a case leaves out stays at the struct's default. Environment files any name
    // it does not know under the runtime folder, so a misspelt name here gives a puzzling result,
    // not an error. In the list "nonsense;XCB:x=1;offscreen" the first entry is not installed and
    // the second has no DISPLAY to open, but offscreen needs no display, so the result is empty:
    // one entry that opens is enough.
    const std::vector<Case> cases = {
        {"nothing set",
         {},
         WithWayland,
         "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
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
    // This is the display of the test run itself, since a screen count can only come from a server
    // that answers. A value with a dot may already name a screen, and adding ".0" to ":5.0" would
    // give ":5.0.0", so such a value skips the test.
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    if (display.empty() || display.find('.') != std::string::npos) {
        GTEST_SKIP() << "needs the test X server of on-display.sh x11";
    }
    // The text begins with the quote that closes the display's name. With DISPLAY at ":5", the
    // last case reads: cannot open the X display ':5.7': its X server has no screen 7 (it has 1
    // screen); set DISPLAY to a screen it has, such as ':5'.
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
        // Naming xcb outright keeps the choice of platform out of the result, so only the
        // display's value decides it.
        EXPECT_EQ(DisplayProblem(Environment({"QT_QPA_PLATFORM=xcb", "DISPLAY=" + value}), WithoutWayland), expected);
    }
}

TEST(DisplayCheck, FindsTheInstalledPlatformPlugins)
{
    // Reads the real Qt installation, so this fails on a machine that lacks the Wayland plugin.
    const std::vector<std::string> installed = InstalledPlatforms();
    for (const char* name : {"offscreen", "xcb", "wayland"}) {
        EXPECT_NE(std::find(installed.begin(), installed.end(), name), installed.end()) << name;
    }
    // The fixed lists at the top are sorted too, so they have the order that the check gets in
    // use.
    EXPECT_TRUE(std::is_sorted(installed.begin(), installed.end()));
}

// The Wayland display as a name in XDG_RUNTIME_DIR or as an absolute path,
// and a QT_QPA_PLATFORM that is set but names no platform, beside a
// compositor that listens, so that only the value under test can fail.
TEST(DisplayCheck, TakesAWaylandDisplayByPathAndRefusesAPlatformListNamingNone)
{
    // The folders are declared before the sockets, so they are destroyed after them: each socket
    // is closed first, and then its file goes with its folder, as TListeningSocket does not unlink
    // it.
    QTemporaryDir runtime;
    QTemporaryDir elsewhere; // a compositor's socket outside the runtime folder
    ASSERT_TRUE(runtime.isValid() && elsewhere.isValid());
    const std::string dir = QDir(runtime.path()).absolutePath().toStdString();
    const std::string other = QDir(elsewhere.path()).absolutePath().toStdString();
    // Nothing accepts on these sockets; a connection to a listening Unix socket succeeds once it
    // is queued. The queue is short (a backlog of 4), which matters when adding cases that connect
    // to the same socket. The whole path must also fit in sun_path, or the fixture reports a
    // failure.
    const TListeningSocket compositor(dir + "/wayland-1");
    const TListeningSocket byPath(other + "/compositor");
    const std::string noPlatform =
        "QT_QPA_PLATFORM names no platform; unset it to let Qt choose one by the session type";
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string expected;
    };
    // The refused paths are chosen to show a wrong join with the runtime folder. A socket does
    // listen at wayland-1 inside that folder, so if "/wayland-1" were looked up there, the result
    // would be empty and not the expected refusal.
    const std::vector<Case> cases = {
        {"a name in the runtime folder", {"WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=" + dir}, ""},
        {"an absolute path, no runtime folder", {"WAYLAND_DISPLAY=" + other + "/compositor"}, ""},
        {"an absolute path, not taken inside the runtime folder",
         {"WAYLAND_DISPLAY=" + other + "/compositor", "XDG_RUNTIME_DIR=" + dir},
         ""},
        {"an absolute path where nothing listens",
         {"WAYLAND_DISPLAY=" + dir + "/gone", "XDG_RUNTIME_DIR=" + other},
         "cannot connect to the Wayland display '" + dir + "/gone': no compositor listens at " + dir + "/gone"},
        {"an absolute path to the runtime folder's name, which is not there",
         {"WAYLAND_DISPLAY=/wayland-1", "XDG_RUNTIME_DIR=" + dir},
         "cannot connect to the Wayland display '/wayland-1': no compositor listens at /wayland-1"},
        {"Wayland asked for by name, a path as the display",
         {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + other + "/compositor"},
         ""},
        {"platform ';'", {"QT_QPA_PLATFORM=;", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=" + dir}, noPlatform},
        {"platform ' '", {"QT_QPA_PLATFORM= ", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=" + dir}, noPlatform},
        {"platform ' ; ;'",
         {"QT_QPA_PLATFORM= ; ;", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=" + dir},
         noPlatform},
        {"platform ':arguments' alone",
         {"QT_QPA_PLATFORM=:x=1", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=" + dir},
         noPlatform},
        // QGuiApplication does not trim the names: " wayland " is not
        // Wayland, and " ; offscreen" ends it as surely as " ".
        {"platform ' wayland ', spaces around the name",
         {"QT_QPA_PLATFORM= wayland ", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=" + dir},
         "QT_QPA_PLATFORM names the Qt platform ' wayland ', which is not installed; unset it to let Qt choose, or "
         "use one of: offscreen, wayland, wayland-egl, xcb"},
        {"platform ' ; offscreen'",
         {"QT_QPA_PLATFORM= ; offscreen"},
         "QT_QPA_PLATFORM names the Qt platform ' offscreen', which is not installed; unset it to let Qt choose, or "
         "use one of: offscreen, wayland, wayland-egl, xcb"},
        {"platform ' ;offscreen', a blank entry before one that opens", {"QT_QPA_PLATFORM= ;offscreen"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wayland counts as installed throughout, so a refusal comes from the setting and not from
        // a lacking plugin.
        EXPECT_EQ(DisplayProblem(Environment(c.environment), WithWayland), c.expected);
    }
}

} // namespace
