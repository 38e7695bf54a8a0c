#pragma once

// Input sent through the X server by its test extension, from a connection of
// the test's own: the server hands it to the program as its keyboard and
// mouse would, and the window manager, where one runs, sees it first.

#include "x11_client.h"

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace tessaval::testing {

class TX11FakeInput {
public:
    // Whether DISPLAY names a server with the test extension.
    bool Usable() const
    {
        if (!Client.Connected()) {
            return false;
        }
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(Connection, &xcb_test_id);
        return test != nullptr && test->present != 0;
    }

    // The pointer to a point of the screen, in its pixels.
    void MoveTo(int x, int y)
    {
        Send(XCB_MOTION_NOTIFY, 0, x, y);
        Sync();
    }

    // A press and release of a pointer button where the pointer is: 1 the
    // left button; 4 and 5 the wheel turned up and down, 6 and 7 tilted left
    // and right (or a touchpad's swipe that way).
    void Button(std::uint8_t button)
    {
        Send(XCB_BUTTON_PRESS, button, 0, 0);
        Send(XCB_BUTTON_RELEASE, button, 0, 0);
        Sync();
    }

    // Holds down, or lets go of, the key that carries the symbol.
    void Key(xcb_keysym_t symbol, bool down)
    {
        const xcb_keycode_t code = KeyCode(symbol);
        ASSERT_NE(code, 0) << "no key for symbol " << symbol;
        Send(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, 0, 0);
        Sync();
    }

    xcb_connection_t* Get() const { return Connection; }

    // Returns once the server has taken in everything sent.
    void Sync() { std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr)); }

private:
    void Send(std::uint8_t type, std::uint8_t detail, int x, int y)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
        xcb_test_fake_input(Connection, type, detail, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
    }

    xcb_keycode_t KeyCode(xcb_keysym_t symbol)
    {
        const xcb_setup_t* setup = xcb_get_setup(Connection);
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            Connection, xcb_get_keyboard_mapping(Connection, setup->min_keycode, count), nullptr);
        xcb_keycode_t found = 0;
        if (map != nullptr) {
            const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
            for (int i = 0; found == 0 && i < count * map->keysyms_per_keycode; ++i) {
                if (symbols[i] == symbol) {
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + i / map->keysyms_per_keycode);
                }
            }
            std::free(map);
        }
        return found;
    }

    TX11Client Client;
    xcb_connection_t* Connection = Client.Get();
};

} // namespace tessaval::testing
