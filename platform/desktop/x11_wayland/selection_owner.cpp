/*
 * Asks the X server over Qt's own connection who owns a selection, waiting for one reply for
 * PRIMARY and two for CLIPBOARD; a failure gives 0, just as an unowned selection does.
 */
#include "platform/desktop/x11_wayland/selection_owner.h"

#include <QGuiApplication>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tessaval::platform {

std::uint32_t X11SelectionOwner(bool primary)
{
    // Null before the application object exists, and on platforms other than X11, such as Wayland.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return 0;
    }
    xcb_atom_t selection = XCB_ATOM_PRIMARY;
    // PRIMARY has an atom fixed by the X protocol; CLIPBOARD has none, so the server must be asked
    // for its number.
    if (!primary) {
        const char* name = "CLIPBOARD";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        selection = atom != nullptr ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        // The caller owns xcb replies, so the atom is copied out first; free accepts the null of a
        // failed request.
        std::free(atom);
        if (selection == XCB_ATOM_NONE) {
            return 0;
        }
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const std::uint32_t window = owner != nullptr ? owner->owner : 0;
    std::free(owner);
    return window;
}

} // namespace tessaval::platform
