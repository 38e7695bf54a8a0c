#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tessaval::platform {

// One size of the program's icon: Size x Size pixels, ARGB32 (QRgb), row by
// row from the top, in memory that lasts as long as the program.
struct TIconPixels {
    int Size;
    const std::uint32_t* Argb;
};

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
    // The program's icon, one entry a size: the window offers every size, so
    // that a dock or a task bar takes the size it shows rather than scaling
    // up a small one. Given as pixels, so that no image file is read.
    std::span<const TIconPixels> Icons;
};

// Tells Qt, once its application exists, what the program is: its icon,
// version, window class, display name and desktop id.
void ApplyDesktopIdentity(const TDesktopIdentity& identity);

} // namespace tessaval::platform
