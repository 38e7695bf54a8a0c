// x11_close_window [--destroy] TITLE: waits (up to ten seconds) for a mapped
// top-level window of that title on the X display DISPLAY names, and asks it
// to close as a window manager's close box does (WM_DELETE_WINDOW); where the
// window is still there two seconds later, it asks again, and says so. With
// --destroy, it destroys the window instead (XDestroyWindow from this second
// connection, as "xdotool windowclose" does). Writes the line "sent" to
// standard output once the server has the first request, so that a caller
// that holds the program knows when to let it go on. Exits 0 once the window
// has gone, 1 where no such window showed up or none went.

#include "x11_client.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using tessaval::testing::X11Atom;
using tessaval::testing::X11Close;
using tessaval::testing::X11Mapped;

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string value;
    if (reply != nullptr) {
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
    }
    return value;
}

// Says once that the server has a request of ours.
void Sent()
{
    static bool said = false;
    if (!said) {
        said = true;
        std::puts("sent");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool destroy = argc == 3 && std::strcmp(argv[1], "--destroy") == 0;
    if (argc != (destroy ? 3 : 2)) {
        std::fputs("usage: x11_close_window [--destroy] TITLE\n", stderr);
        return 2;
    }
    const char* title = argv[argc - 1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fputs("x11_close_window: cannot open the X display\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netName = X11Atom(c, "_NET_WM_NAME");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        const int count = tree != nullptr ? xcb_query_tree_children_length(tree) : 0;
        const xcb_window_t* children = tree != nullptr ? xcb_query_tree_children(tree) : nullptr;
        for (int i = 0; i < count; ++i) {
            const xcb_window_t w = children[i];
            if (Property(c, w, netName) != title || !X11Mapped(c, w)) {
                continue;
            }
            if (destroy) {
                xcb_destroy_window(c, w);
                xcb_flush(c);
                // A reply comes after the server has handled every request before it.
                const bool gone = !X11Mapped(c, w);
                Sent();
                std::free(tree);
                xcb_disconnect(c);
                return gone ? 0 : 1;
            }
            X11Close(c, w);
            const auto asked = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() < asked + std::chrono::seconds(2)) {
                const bool gone = !X11Mapped(c, w);
                Sent();
                if (gone) {
                    std::free(tree);
                    xcb_disconnect(c);
                    return 0;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::fprintf(stderr,
                         "x11_close_window: the window is still there two seconds after the close; asking again\n");
        }
        std::free(tree);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "x11_close_window: no window '%s' showed up, or it did not go\n", title);
    xcb_disconnect(c);
    return 1;
}
