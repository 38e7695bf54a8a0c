#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tessaval::platform {

// What one desktop's side does around Qt's life beyond what every desktop
// shares, for the application object: the X11 and Wayland side
// (x11_wayland/) and the Windows side (windows/) each define these, and the
// build compiles one of them. What the room's shared sources need of a side
// is in desktop_side.h.

// Before Qt's application is made, once the display check has named the
// platform Qt will open: sets what the program chooses for itself there.
// Returns whether Qt will load OpenGL there, which the memory it needs
// depends on (AddressSpaceToStart).
bool PrepareWindowSystem(const std::string& platform);

// What watches the window system while Qt's application exists: made once
// it is, destroyed before it goes.
class TWindowSystemGuards {
public:
    // The main window while the message loop runs, nullptr where there is
    // none to close.
    using TWatchedWindow = std::function<QWidget*()>;
    explicit TWindowSystemGuards(TWatchedWindow watchedWindow);
    ~TWindowSystemGuards();
    TWindowSystemGuards(const TWindowSystemGuards&) = delete;
    TWindowSystemGuards& operator=(const TWindowSystemGuards&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> State;
};

// The window of the client that holds the clipboard, or with primary the
// primary selection, as the window system tells it without asking that
// client; 0 where none holds it, or where the program cannot tell. The memo
// remembers a holder that did not answer a paste.
std::uint32_t ClipboardHolder(bool primary);

// Shows a failure that ends the program before Qt could open a display in a
// box of the system's own, where that needs no display of Qt's: on Windows,
// where a program started from the desktop has no terminal for its line on
// standard error; its title is the program's product name (its version
// block). Returns once the user has closed it. Does nothing on X11 and
// Wayland, where no display is known to be there.
void ShowFailureWithoutToolkit(const std::string& message);

} // namespace tessaval::platform
