#pragma once

#include <functional>
#include <string>

namespace tessaval::platform {

// The variables of the environment that the program sets for itself, and
// the user's environment given back to the programs it starts.

// Where no session bus is there to use, keeps Qt (through the D-Bus
// library) from launching one of its own, which would write under HOME and
// outlive the program. A bus named by DBUS_SESSION_BUS_ADDRESS, or the user's
// bus socket in XDG_RUNTIME_DIR, is used unchanged. Call before QGuiApplication's
// application object exists. What it sets is the program's own: programs
// started through WithStartingEnvironment do not inherit it.
void PreventSessionBusAutolaunch();

// The program paints without OpenGL, but Qt's Wayland client loads its EGL
// client buffer integration at start all the same, which maps Mesa and LLVM:
// some 170 MiB of address space, more than the rest of the program takes.
// Where the compositor draws title bars itself and the user's environment
// chooses no integration (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION), the program
// chooses none for itself, and Qt shares the window's buffers through shared
// memory; elsewhere Qt loads its integration and draws the title bar. Call
// before QGuiApplication's application object exists. Returns
// WaylandLoadsOpenGL().
// Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
bool ChooseWaylandClientBuffers(bool compositorDrawsTitleBars);

// Whether Qt's Wayland client will load its EGL client buffer integration,
// as the environment stands: where QT_WAYLAND_CLIENT_BUFFER_INTEGRATION is
// unset or names it.
bool WaylandLoadsOpenGL();

// Whether a message of Qt's only reports what the program chose for itself
// (no client buffer integration on Wayland): such messages need not reach
// the user.
bool ReportsTheProgramsOwnChoice(const std::string& message);

// Runs the action with the environment the program was started with, as far
// as the program has changed it, and puts the program's own back afterwards,
// also where the action throws. A program that the action starts (the
// desktop's opener of an address, say) inherits the user's environment, so a
// browser it starts can reach the desktop's session bus.
void WithStartingEnvironment(const std::function<void()>& action);

} // namespace tessaval::platform
