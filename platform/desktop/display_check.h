#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaval::platform {

// What QGuiApplication reads from the environment to choose and open its window
// system.
struct TDisplayEnvironment {
    std::string Platform;       // QT_QPA_PLATFORM: a ';'-separated list of platform names
    std::string XDisplay;       // DISPLAY
    std::string WaylandDisplay; // WAYLAND_DISPLAY
    std::string WaylandSocket;  // WAYLAND_SOCKET: a connection handed down by the compositor
    std::string SessionType;    // XDG_SESSION_TYPE
    std::string RuntimeDir;     // XDG_RUNTIME_DIR, where Wayland sockets live

    static TDisplayEnvironment Current();

    // The path of the socket of the Wayland display it names (wayland-0
    // where none): the name itself where that is a path, else the name in
    // XDG_RUNTIME_DIR; empty where that folder is not set.
    std::string WaylandSocketPath() const;

    // Whether anything names a window system: a Qt platform or a display.
    bool NamesAWindowSystem() const { return !Platform.empty() || !XDisplay.empty() || !WaylandDisplay.empty(); }
};

// The platform plugin names QGuiApplication can load here, lower case and sorted: the
// keys of its platform plugins in its plugin folders, and of the plugins built
// into the program.
std::vector<std::string> InstalledPlatforms();

// Goes through the window systems QGuiApplication would try, in its order: the
// ones QT_QPA_PLATFORM names, else Wayland where the session is a Wayland one,
// then X11. A name must be installed; an X display must accept a connection;
// a Wayland compositor must listen on its socket. Other platforms (offscreen,
// framebuffers) are taken as they are. Returns an empty string where one of
// them can be opened, and otherwise why none can, with what to do about it.
//
// An X server resets when its last client hangs up, and refuses connections
// for a moment while it does: where keep is given, the X connection that
// succeeded is handed over to it instead of being closed. Where platform is
// given, it is set to the name of the platform that can be opened.
class TDisplayConnection;
std::string DisplayProblem(const TDisplayEnvironment& environment, const std::vector<std::string>& installed,
                           std::unique_ptr<TDisplayConnection>* keep = nullptr, std::string* platform = nullptr);

// A connection made to check a display; closed when destroyed.
class TDisplayConnection {
public:
    virtual ~TDisplayConnection() = default;
};

// QGuiApplication aborts the process where it cannot open a window system.
// Throws std::runtime_error with DisplayProblem's message for the current
// environment beforehand, so that the failure takes the ordinary start-up
// failure path instead. Keep what it returns until QGuiApplication has opened its
// own connection, and no longer: it holds the X connection that succeeded, and
// the platform plugins read for their keys, whose metadata QGuiApplication then
// takes from them rather than reading every plugin again. Where platform is
// given, it is set to the name of the platform that QGuiApplication will open.
std::unique_ptr<TDisplayConnection> CheckDisplayCanOpen(std::string* platform = nullptr);

} // namespace tessaval::platform
