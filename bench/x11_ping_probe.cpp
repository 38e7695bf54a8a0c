// tessaval-bench-ping WINDOW SECONDS: how long a window leaves the window
// manager's ping (_NET_WM_PING) unanswered, as a window manager measures
// whether a program still answers. Sends a ping every 0.1 s for SECONDS to
// the X window WINDOW (a decimal or 0x number), takes the answers the
// program sends to the root window, and prints the longest time one ping
// waited and the summed length of the waits longer than 0.2 s (each counted
// from its ping, overlaps once).
// Run it beside the program on the same X server (DISPLAY).

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tessaval-bench-ping WINDOW SECONDS\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "tessaval-bench-ping: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Qt sends its answer to the root window for these.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");

    // Each ping carries its number as its timestamp; the answer echoes it.
    std::map<std::uint32_t, Clock::time_point> sent;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> waits;
    const auto start = Clock::now();
    auto next = start;
    std::uint32_t number = 1;
    const int fd = xcb_get_file_descriptor(c);
    while (Seconds(Clock::now() - start) < seconds || !sent.empty()) {
        const auto now = Clock::now();
        if (now >= next && Seconds(now - start) < seconds) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = number;
            event.data.data32[2] = window;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
            xcb_flush(c);
            sent[number++] = now;
            next += std::chrono::milliseconds(100);
        }
        if (Seconds(now - start) > seconds + 120) {
            break; // a window that never answers again
        }
        pollfd readable{fd, POLLIN, 0};
        poll(&readable, 1, 10);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (answer->type == protocols && answer->data.data32[0] == ping) {
                    if (const auto it = sent.find(answer->data.data32[1]); it != sent.end()) {
                        waits.emplace_back(it->second, Clock::now());
                        sent.erase(it);
                    }
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c) != 0) {
            break;
        }
    }
    double longest = 0;
    double total = 0;
    Clock::time_point coveredUntil = start;
    std::sort(waits.begin(), waits.end());
    for (const auto& [from, to] : waits) {
        longest = std::max(longest, Seconds(to - from));
        if (Seconds(to - from) <= 0.2 || to <= coveredUntil) {
            continue;
        }
        total += Seconds(to - std::max(from, coveredUntil));
        coveredUntil = to;
    }
    std::printf("pings %zu, unanswered at the end %zu, longest wait %.2f s, unanswered in all %.2f s\n", waits.size(),
                sent.size(), longest, total);
    xcb_disconnect(c);
    return 0;
}
