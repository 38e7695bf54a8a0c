// Which window system start-up finds it can open, and what it says where it
// can open none, for the environments people start the program in.

#include "platform/desktop/display_check.h"
#include "platform/desktop/program_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using tessaval::platform::ChooseWaylandClientBuffers;
using tessaval::platform::CompositorDrawsTitleBars;
using tessaval::platform::DisplayProblem;
using tessaval::platform::InstalledPlatforms;
using tessaval::platform::PreventSessionBusAutolaunch;
using tessaval::platform::TDisplayEnvironment;
using tessaval::platform::WithStartingEnvironment;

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

// A Unix socket bound at a path, listening while it lives, as a compositor's
// or a bus's socket is.
class TListeningSocket {
public:
    explicit TListeningSocket(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            ADD_FAILURE() << "socket path too long: " << path;
            return;
        }
        std::copy(path.begin(), path.end(), address.sun_path);
        Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool listening =
            Fd >= 0 && bind(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(Fd, 4) == 0;
        EXPECT_TRUE(listening) << "cannot listen at " << path;
    }
    ~TListeningSocket()
    {
        if (Fd >= 0) {
            close(Fd);
        }
    }
    TListeningSocket(const TListeningSocket&) = delete;
    TListeningSocket& operator=(const TListeningSocket&) = delete;

private:
    int Fd = -1;
};

// The Wayland display as a name in XDG_RUNTIME_DIR or as an absolute path,
// and a QT_QPA_PLATFORM that is set but names no platform, beside a
// compositor that listens, so that only the value under test can fail.
TEST(DisplayCheck, TakesAWaylandDisplayByPathAndRefusesAPlatformListNamingNone)
{
    QTemporaryDir runtime;
    QTemporaryDir elsewhere; // a compositor's socket outside the runtime folder
    ASSERT_TRUE(runtime.isValid() && elsewhere.isValid());
    const std::string dir = QDir(runtime.path()).absolutePath().toStdString();
    const std::string other = QDir(elsewhere.path()).absolutePath().toStdString();
    const TListeningSocket compositor(dir + "/wayland-1");
    const TListeningSocket byPath(other + "/compositor");
    const std::string noPlatform =
        "QT_QPA_PLATFORM names no platform; unset it to let Qt choose one by the session type";
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string expected;
    };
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
        EXPECT_EQ(DisplayProblem(Environment(c.environment), WithWayland), c.expected);
    }
}

// Sets each variable to its value (nullopt: unsets it).
void SetVariable(const char* name, const std::optional<std::string>& value)
{
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// What the body reports, run in a process of its own, so that what it does
// to the environment stays there; "(no pipe)" where none could be made.
std::string ReportOfChild(const std::function<std::string()>& body)
{
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return "(no pipe)";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string report = body();
        const bool written = write(out[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        _exit(written ? 0 : 1);
    }
    close(out[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
    return report;
}

// DBUS_SESSION_BUS_ADDRESS after PreventSessionBusAutolaunch, which acts once
// in a process, called in a process of its own started with this address
// and XDG_RUNTIME_DIR (nullopt: unset); nullopt where it is left unset.
std::optional<std::string> AddressAfterPrevention(const std::optional<std::string>& address,
                                                  const std::optional<std::string>& runtime)
{
    const std::string report = ReportOfChild([&] {
        SetVariable("DBUS_SESSION_BUS_ADDRESS", address);
        SetVariable("XDG_RUNTIME_DIR", runtime);
        PreventSessionBusAutolaunch();
        const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return after == nullptr ? std::string("-") : std::string("=") + after;
    });
    if (report == "-") {
        return std::nullopt;
    }
    return report.empty() ? std::string("(no report)") : report.substr(1);
}

// The session bus that the D-Bus library would find on its own is the user's
// socket named bus in XDG_RUNTIME_DIR and nothing else: only that one, or an
// address already set, is left to the library; anywhere else the library
// would launch a bus of its own, and the address becomes one that cannot
// connect.
TEST(SessionBus, OnlyTheUsersOwnSocketInTheRuntimeFolderIsUsed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string root = QDir(folder.path()).absolutePath().toStdString();
    const std::optional<std::string> unset;
    const std::optional<std::string> refused = "disabled:";
    struct Case {
        const char* name;
        std::function<void(const std::string& runtime)> make; // lays out the runtime folder
        std::optional<std::string> address;                   // DBUS_SESSION_BUS_ADDRESS before
        bool runtimeSet;
        std::optional<std::string> expected; // DBUS_SESSION_BUS_ADDRESS after
    };
    std::vector<std::unique_ptr<TListeningSocket>> sockets;
    const auto socketAt = [&](const std::string& path) { sockets.push_back(std::make_unique<TListeningSocket>(path)); };
    bool otherOwnerMade = false;
    const std::vector<Case> cases = {
        {"the user's socket", [&](const std::string& d) { socketAt(d + "/bus"); }, unset, true, unset},
        {"an address already set", [](const std::string&) {}, std::string("unix:path=/nowhere/bus"), true,
         std::string("unix:path=/nowhere/bus")},
        {"an address set, no runtime folder", [](const std::string&) {}, std::string("unix:abstract=x"), false,
         std::string("unix:abstract=x")},
        {"nothing there", [](const std::string&) {}, unset, true, refused},
        {"no runtime folder", [](const std::string&) {}, unset, false, refused},
        {"a file named bus",
         [](const std::string& d) {
             QFile file(QString::fromStdString(d + "/bus"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         unset, true, refused},
        {"a folder named bus",
         [](const std::string& d) { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(d + "/bus"))); }, unset, true,
         refused},
        {"a socket of another name", [&](const std::string& d) { socketAt(d + "/bus-1"); }, unset, true, refused},
        {"a socket named bus one folder down",
         [&](const std::string& d) {
             ASSERT_TRUE(QDir().mkdir(QString::fromStdString(d + "/dbus")));
             socketAt(d + "/dbus/bus");
         },
         unset, true, refused},
        {"a socket of another owner",
         [&](const std::string& d) {
             socketAt(d + "/bus");
             const uid_t other = getuid() == 65534 ? 65533 : 65534;
             otherOwnerMade = chown((d + "/bus").c_str(), other, static_cast<gid_t>(-1)) == 0;
         },
         unset, true, refused},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string runtime = root + "/" + std::to_string(++n);
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(runtime)));
        c.make(runtime);
        if (std::string(c.name) == "a socket of another owner" && !otherOwnerMade) {
            std::printf("(skipped: only root can give a socket to another owner)\n");
            continue;
        }
        EXPECT_EQ(AddressAfterPrevention(c.address, c.runtimeSet ? std::optional<std::string>(runtime) : unset),
                  c.expected);
    }
}

// The two variables that the program sets for itself where the user's
// environment has none, as a shell shows them: "-" where unset.
constexpr const char* ShowOwnVariables = "printf '%s %s' \"${DBUS_SESSION_BUS_ADDRESS--}\" "
                                         "\"${QT_WAYLAND_CLIENT_BUFFER_INTEGRATION--}\"";

// The variables that the program sets for itself, in a process of its own
// started with the user's values given (nullopt: unset) and no runtime
// folder: as start-up leaves them (the session bus prevented, the Wayland
// buffers chosen for a compositor that draws title bars), as a program
// started through WithStartingEnvironment gets them, and as the program
// has them afterwards; each as a shell shows them.
std::string OwnVariablesAtStartInAChildAndAfter(const std::optional<std::string>& bus,
                                                const std::optional<std::string>& buffers)
{
    return ReportOfChild([&] {
        SetVariable("DBUS_SESSION_BUS_ADDRESS", bus);
        SetVariable("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", buffers);
        unsetenv("XDG_RUNTIME_DIR");
        PreventSessionBusAutolaunch();
        ChooseWaylandClientBuffers(true);
        const auto shown = [] {
            std::string text;
            if (std::FILE* shell = popen(ShowOwnVariables, "r")) {
                char buffer[256];
                for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) {
                    text.append(buffer, n);
                }
                pclose(shell);
            }
            return text;
        };
        std::string report = "start: " + shown();
        WithStartingEnvironment([&] { report += "; child: " + shown(); });
        report += "; after: " + shown();
        return report;
    });
}

// What the program sets for itself is its own: a program it starts gets the
// user's environment, and the program's own settings are in force again once
// it has started. Where the user has set a variable that the program would
// set, the user's value stays in force, at start and for programs it starts,
// the program's own value included.
TEST(OwnVariables, TheUsersValuesStayInForceAndTheProgramsOwnAreNotInherited)
{
    const std::optional<std::string> unset;
    struct Case {
        const char* name;
        std::optional<std::string> bus;     // the user's DBUS_SESSION_BUS_ADDRESS
        std::optional<std::string> buffers; // the user's QT_WAYLAND_CLIENT_BUFFER_INTEGRATION
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"the user sets neither", unset, unset, "start: disabled: none; child: - -; after: disabled: none"},
        {"the user's bus", std::string("unix:path=/nowhere/bus"), unset,
         "start: unix:path=/nowhere/bus none; child: unix:path=/nowhere/bus -; after: unix:path=/nowhere/bus none"},
        {"the user's buffer integration", unset, std::string("wayland-egl"),
         "start: disabled: wayland-egl; child: - wayland-egl; after: disabled: wayland-egl"},
        {"the user's choice of the program's own values", std::string("disabled:"), std::string("none"),
         "start: disabled: none; child: disabled: none; after: disabled: none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OwnVariablesAtStartInAChildAndAfter(c.bus, c.buffers), c.expected);
    }
}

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
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(silent.begin(), silent.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CompositorDrawsTitleBars(Environment({"WAYLAND_DISPLAY=" + silent})));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5)) << "the question waited too long for a silent compositor";
    close(listener);
}

} // namespace
