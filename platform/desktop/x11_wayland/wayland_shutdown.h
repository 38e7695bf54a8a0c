#pragma once

namespace tessaval::platform {

// Before QApplication is destroyed on Wayland: waits, for at most two seconds,
// until neither of the Wayland client's reader threads is runnable. Does
// nothing on other platforms. See wayland_shutdown.cpp for why.
// Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
void LetWaylandReadersSettle();

} // namespace tessaval::platform
