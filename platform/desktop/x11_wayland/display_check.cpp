#include "platform/desktop/x11_wayland/display_check.h"

#include "platform/desktop/translation.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tessaval::platform {

namespace {

// The context of the messages' translations.
constexpr const char* Context = "DisplayCheck";

std::string Joined(const std::vector<std::string>& parts, const char* separator)
{
    QStringList texts;
    for (const std::string& part : parts) {
        texts << QString::fromStdString(part);
    }
    return texts.join(QLatin1String(separator)).toStdString();
}

std::string Environment(const char* name)
{
    return qEnvironmentVariable(name).toStdString();
}

class TXConnection final : public TDisplayConnection {
public:
    explicit TXConnection(xcb_connection_t* connection)
        : Connection(connection)
    {
    }
    ~TXConnection() override { xcb_disconnect(Connection); }
    TXConnection(const TXConnection&) = delete;
    TXConnection& operator=(const TXConnection&) = delete;

    int Error() const { return xcb_connection_has_error(Connection); }
    int ScreenCount() const { return Error() == 0 ? xcb_setup_roots_length(xcb_get_setup(Connection)) : 0; }

private:
    xcb_connection_t* Connection;
};

// Why the X display cannot be opened; empty where it can. Asked for the
// screen that DISPLAY names, the X library refuses one that the server lacks
// (":0.1" on a server of one screen); QGuiApplication does not ask, and aborts
// once it has connected.
std::string XDisplayProblem(const std::string& display, std::unique_ptr<TDisplayConnection>* keep)
{
    int screen = 0;
    auto connection = std::make_unique<TXConnection>(xcb_connect(display.c_str(), &screen));
    if (connection->Error() == XCB_CONN_CLOSED_INVALID_SCREEN) {
        const TXConnection server(xcb_connect(display.c_str(), nullptr));
        const int screens = server.ScreenCount();
        // The display without its screen number: the server's first screen.
        const std::size_t colon = display.rfind(':');
        const std::size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        const std::string first = display.substr(0, dot);
        if (screens == 1) {
            //: %1: the X display that DISPLAY names, %2: the number of the screen it names, %3: the same
            //: display with its first screen
            return Message(Context,
                           QT_TRANSLATE_NOOP("DisplayCheck",
                                             "cannot open the X display '%1': its X server has no "
                                             "screen %2 (it has 1 screen); set DISPLAY to a screen "
                                             "it has, such as '%3'"),
                           -1, display, std::to_string(screen), first);
        }
        if (screens > 1) {
            //: %1: the X display that DISPLAY names, %2: the number of the screen it names, %n: how many screens
            //: the X server has (two or more), %3: the same display with its first screen
            return Message(Context,
                           QT_TRANSLATE_N_NOOP("DisplayCheck",
                                               "cannot open the X display '%1': its X server has no "
                                               "screen %2 (it has %n screens); set DISPLAY to a "
                                               "screen it has, such as '%3'"),
                           screens, display, std::to_string(screen), first);
        }
        //: %1: the X display that DISPLAY names, %2: the number of the screen it names, %3: the same display
        //: with its first screen
        return Message(Context,
                       QT_TRANSLATE_NOOP("DisplayCheck",
                                         "cannot open the X display '%1': its X server has no screen "
                                         "%2; set DISPLAY to a screen it has, such as '%3'"),
                       -1, display, std::to_string(screen), first);
    }
    if (connection->Error() != 0) {
        //: %1: the X display that DISPLAY names
        return Message(Context,
                       QT_TRANSLATE_NOOP("DisplayCheck",
                                         "cannot open the X display '%1'; check that an X server "
                                         "runs there and that DISPLAY and XAUTHORITY are right"),
                       -1, display);
    }
    if (keep != nullptr) {
        *keep = std::move(connection);
    }
    return {};
}

// Connects to the socket and hangs up, as a client that asks for nothing.
bool SocketAnswers(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

// Why the X display cannot be opened; empty where it can.
std::string XProblem(const TDisplayEnvironment& environment, std::unique_ptr<TDisplayConnection>* keep)
{
    if (environment.XDisplay.empty()) {
        return Message(
            Context,
            QT_TRANSLATE_NOOP("DisplayCheck",
                              "cannot open an X display: DISPLAY is not set; set it to the X display to use"),
            -1);
    }
    return XDisplayProblem(environment.XDisplay, keep);
}

// The Wayland display the environment names (wayland-0 where none), and the
// path of its socket: the name itself where that is a path, else the name in
// XDG_RUNTIME_DIR; an empty path where that folder is not set.
struct TWaylandDisplay {
    std::string Name;
    std::string Path;
};
TWaylandDisplay WaylandDisplayOf(const TDisplayEnvironment& environment)
{
    TWaylandDisplay display;
    display.Name = environment.WaylandDisplay.empty() ? "wayland-0" : environment.WaylandDisplay;
    if (display.Name.front() == '/') {
        display.Path = display.Name;
    } else if (!environment.RuntimeDir.empty()) {
        display.Path = environment.RuntimeDir + "/" + display.Name;
    }
    return display;
}

// Why no Wayland compositor can be reached; empty where one can.
std::string WaylandProblem(const TDisplayEnvironment& environment)
{
    if (!environment.WaylandSocket.empty()) {
        return {}; // a connection made for us
    }
    const auto [name, path] = WaylandDisplayOf(environment);
    if (path.empty()) {
        //: %1: the Wayland display that WAYLAND_DISPLAY names
        return Message(
            Context,
            QT_TRANSLATE_NOOP("DisplayCheck", "cannot connect to the Wayland display '%1': XDG_RUNTIME_DIR is not set"),
            -1, name);
    }
    if (!SocketAnswers(path)) {
        //: %1: the Wayland display that WAYLAND_DISPLAY names, %2: the path of its socket
        return Message(Context,
                       QT_TRANSLATE_NOOP("DisplayCheck",
                                         "cannot connect to the Wayland display '%1': no compositor listens at %2"),
                       -1, name, path);
    }
    return {};
}

} // namespace

std::string TDisplayEnvironment::WaylandSocketPath() const
{
    return WaylandDisplayOf(*this).Path;
}

TDisplayEnvironment TDisplayEnvironment::Current()
{
    TDisplayEnvironment e;
    e.Platform = Environment("QT_QPA_PLATFORM");
    e.XDisplay = Environment("DISPLAY");
    e.WaylandDisplay = Environment("WAYLAND_DISPLAY");
    e.WaylandSocket = Environment("WAYLAND_SOCKET");
    e.SessionType = Environment("XDG_SESSION_TYPE");
    e.RuntimeDir = Environment("XDG_RUNTIME_DIR");
    return e;
}

std::string DisplayProblem(const TDisplayEnvironment& environment, const std::vector<std::string>& installed,
                           std::unique_ptr<TDisplayConnection>* keep, std::string* platform)
{
    const bool platformNamed = !environment.Platform.empty();
    if (!environment.NamesAWindowSystem()) {
        return Message(
            Context,
            QT_TRANSLATE_NOOP("DisplayCheck",
                              "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"),
            -1);
    }

    // QGuiApplication's order: what QT_QPA_PLATFORM names; else Wayland in a
    // Wayland session, then X11.
    const bool waylandSession = !environment.WaylandDisplay.empty() || environment.SessionType == "wayland";
    std::vector<std::string> candidates = PlatformNames(environment.Platform);
    if (!platformNamed) {
        if (waylandSession) {
            candidates.push_back("wayland");
        }
        candidates.push_back("xcb");
    }
    if (candidates.empty()) {
        return Message(
            Context,
            QT_TRANSLATE_NOOP("DisplayCheck",
                              "QT_QPA_PLATFORM names no platform; unset it to let Qt choose one by the session type"),
            -1);
    }

    auto isInstalled = [&](const std::string& name) {
        return std::find(installed.begin(), installed.end(), name) != installed.end();
    };
    std::vector<std::string> problems;
    for (const std::string& name : candidates) {
        std::string problem;
        const bool wayland = name.rfind("wayland", 0) == 0;
        if (!isInstalled(name)) {
            if (wayland && !platformNamed) {
                problem = Message(Context,
                                  QT_TRANSLATE_NOOP("DisplayCheck",
                                                    "this Wayland session needs Qt's Wayland support (Debian package "
                                                    "qt6-wayland), or set DISPLAY to use X11"),
                                  -1);
            } else if (wayland) {
                //: %1: the Wayland platform that QT_QPA_PLATFORM names
                problem = Message(Context,
                                  QT_TRANSLATE_NOOP("DisplayCheck",
                                                    "QT_QPA_PLATFORM asks for Wayland ('%1'), and Qt's Wayland support "
                                                    "is not installed (Debian package qt6-wayland)"),
                                  -1, name);
            } else if (name == "xcb") {
                problem =
                    Message(Context,
                            QT_TRANSLATE_NOOP("DisplayCheck",
                                              "Qt's X11 support is not installed (Debian package qt6-qpa-plugins)"),
                            -1);
            } else {
                problem = UninstalledPlatformProblem(name, installed);
            }
        } else if (name == "xcb") {
            // Chosen only as the last resort of a Wayland session, an unset
            // DISPLAY says nothing the Wayland problem has not said.
            if (!platformNamed && waylandSession && environment.XDisplay.empty()) {
                continue;
            }
            problem = XProblem(environment, keep);
        } else if (wayland) {
            problem = WaylandProblem(environment);
        }
        if (problem.empty()) {
            if (platform != nullptr) {
                *platform = name;
            }
            return {};
        }
        problems.push_back(problem);
    }
    return Joined(problems, "; ");
}

std::unique_ptr<TDisplayConnection> CheckDisplayCanOpen(std::string* platform)
{
    auto checked = std::make_unique<TCheckedDisplay>();
    const std::string problem = DisplayProblem(
        TDisplayEnvironment::Current(), ReadInstalledPlatforms(&checked->Plugins), &checked->Connection, platform);
    if (!problem.empty()) {
        throw std::runtime_error(problem);
    }
    return checked;
}

} // namespace tessaval::platform
