#pragma once

#include <string>

namespace tessaval::platform {

// What the desktop knows the program by.
struct TDesktopIdentity {
    // The title of the error boxes, and what the desktop shows for a window
    // without a title of its own.
    std::string DisplayName;
    std::string Version;
    // The window's class on X11 (the class part of WM_CLASS), which the
    // desktop entry's StartupWMClass names, so that a dock matches the
    // window with the entry.
    std::string WindowClass;
    // Lets the desktop match the window with its menu entry and icon; on
    // Wayland it is the window's app id.
    std::string DesktopId;
    // A folder of the program's icon as PNG files, one a size: the window
    // offers every size, so that a dock or a task bar takes the size it
    // shows rather than scaling up a small one.
    std::string IconFolder;
};

// Tells Qt, once its application exists, what the program is: its icon,
// version, window class, display name and desktop id.
void ApplyDesktopIdentity(const TDesktopIdentity& identity);

} // namespace tessaval::platform
