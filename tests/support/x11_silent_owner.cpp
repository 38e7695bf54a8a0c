// x11_silent_owner clipboard|primary...: an X client that takes the clipboard
// (CLIPBOARD) or the primary selection (PRIMARY), or both, and never answers
// a request for what it holds, as a program that hangs. It prints "owner
// WINDOW" once it holds them all, then "request SELECTION TARGET" for each
// request that reaches it, and "lost SELECTION" where another client takes
// one; it runs until it is killed.

#include "x11_client.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string AtomName(xcb_connection_t* c, xcb_atom_t atom)
{
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr), &std::free);
    if (reply == nullptr) {
        return "?";
    }
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

} // namespace

int main(int argc, char** argv)
{
    using tessaval::testing::X11Atom;
    tessaval::testing::TX11Client client;
    if (!client.Connected() || argc < 2) {
        std::fprintf(stderr, "usage: x11_silent_owner clipboard|primary... (with DISPLAY set)\n");
        return 2;
    }
    xcb_connection_t* c = client.Get();
    std::vector<xcb_atom_t> selections;
    for (int i = 1; i < argc; ++i) {
        selections.push_back(std::strcmp(argv[i], "primary") == 0 ? xcb_atom_t(XCB_ATOM_PRIMARY)
                                                                  : X11Atom(c, "CLIPBOARD"));
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    for (const xcb_atom_t selection : selections) {
        xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
        if (owner == nullptr || owner->owner != window) {
            std::fprintf(stderr, "x11_silent_owner: could not take %s\n", AtomName(c, selection).c_str());
            return 1;
        }
    }
    std::printf("owner %u\n", window);
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            std::printf("request %s %s\n", AtomName(c, request->selection).c_str(),
                        AtomName(c, request->target).c_str());
        } else if (type == XCB_SELECTION_CLEAR) {
            const auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
            std::printf("lost %s\n", AtomName(c, clear->selection).c_str());
        }
        std::fflush(stdout);
        std::free(event);
    }
    return 0;
}
