#pragma once

// What the tests and their helper programs do as an X client of their own,
// beside the program's connection: atoms, whether a window shows, the
// window manager's close (WM_DELETE_WINDOW), moving a window as a window
// manager does, and the size the server gives a window.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tessaval::testing {

inline xcb_atom_t X11Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Whether the window is mapped, with every window above it.
inline bool X11Mapped(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool mapped = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return mapped;
}

// Asks the window to close, as a window manager's close box does.
inline void X11Close(xcb_connection_t* c, xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = X11Atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = X11Atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// A connection of its own to the display that DISPLAY names.
class TX11Client {
public:
    TX11Client()
        : Connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~TX11Client() { xcb_disconnect(Connection); }
    TX11Client(const TX11Client&) = delete;
    TX11Client& operator=(const TX11Client&) = delete;

    bool Connected() const { return xcb_connection_has_error(Connection) == 0; }
    xcb_connection_t* Get() const { return Connection; }
    void Close(xcb_window_t window) { X11Close(Connection, window); }
    bool Mapped(xcb_window_t window) { return X11Mapped(Connection, window); }

    // The window's top-left corner to this point of the screen, in its pixels.
    void Move(xcb_window_t window, int x, int y)
    {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        xcb_configure_window(Connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(Connection);
    }

    // The window's width and height as the server has them; 0 where it has none.
    void Size(xcb_window_t window, int& width, int& height)
    {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), nullptr);
        width = reply != nullptr ? reply->width : 0;
        height = reply != nullptr ? reply->height : 0;
        std::free(reply);
    }

private:
    xcb_connection_t* Connection;
};

} // namespace tessaval::testing
