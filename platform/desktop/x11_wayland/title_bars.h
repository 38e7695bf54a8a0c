#pragma once

#include "platform/desktop/x11_wayland/display_check.h"

namespace tessaval::platform {

// Whether the Wayland compositor that the environment names draws the title
// bars of its clients' windows itself: it offers the xdg-decoration global.
// Asks it for its globals on a connection of its own, closed before
// returning, and waits up to two seconds for the answer. False where it
// cannot be asked (a connection handed down in WAYLAND_SOCKET, which is Qt's
// to take), does not answer in time, or does not offer it.
bool CompositorDrawsTitleBars(const TDisplayEnvironment& environment);

} // namespace tessaval::platform
