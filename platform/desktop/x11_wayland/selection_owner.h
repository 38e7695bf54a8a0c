#pragma once

#include <cstdint>

namespace tessaval::platform {

// The X window of the client that holds the clipboard (CLIPBOARD), or with
// primary the primary selection (PRIMARY), on the X display that Qt's
// application is connected to: the X server tells it without asking that
// client anything. 0 where no client holds it, or where Qt runs on another
// window system, where the program does not know who holds the clipboard.
std::uint32_t X11SelectionOwner(bool primary);

} // namespace tessaval::platform
