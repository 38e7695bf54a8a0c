#pragma once

// The display check on X11 and Wayland desktops: the displays the
// environment names, each tried as QGuiApplication would open it.

#include "platform/desktop/display_check.h"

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
std::string DisplayProblem(const TDisplayEnvironment& environment, const std::vector<std::string>& installed,
                           std::unique_ptr<TDisplayConnection>* keep = nullptr, std::string* platform = nullptr);

} // namespace tessaval::platform
