#include "platform/desktop/x11_wayland/title_bars.h"

#include <chrono>
#include <string>

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tessaval::platform {

namespace {

// The global a Wayland compositor offers where it draws the title bars of
// its clients' windows itself (the xdg-decoration protocol).
constexpr const char* ServerDecorationGlobal = "zxdg_decoration_manager_v1";
// How long the compositor may take to list its globals before the program
// takes it for one that leaves title bars to its clients.
constexpr std::chrono::milliseconds GlobalsTimeout{2000};

// Reads the compositor's answers until the sync callback has come (done set)
// or the time is up; false where the connection failed or timed out.
bool DispatchUntil(wl_display* display, const bool& done)
{
    const auto deadline = std::chrono::steady_clock::now() + GlobalsTimeout;
    while (!done) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                return false;
            }
        }
        if (done) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool CompositorDrawsTitleBars(const TDisplayEnvironment& environment)
{
    // A connection handed down in WAYLAND_SOCKET is Qt's to take, and
    // libwayland would take it from the environment on connecting.
    if (!environment.WaylandSocket.empty()) {
        return false;
    }
    const std::string path = environment.WaylandSocketPath();
    if (path.empty()) {
        return false;
    }
    wl_display* display = wl_display_connect(path.c_str());
    if (display == nullptr) {
        return false;
    }
    struct TGlobals {
        bool Decorations = false;
        bool Done = false;
    } globals;
    static const wl_registry_listener registryListener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, ServerDecorationGlobal) == 0) {
                static_cast<TGlobals*>(data)->Decorations = true;
            }
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    static const wl_callback_listener syncListener = {
        [](void* data, wl_callback*, std::uint32_t) { static_cast<TGlobals*>(data)->Done = true; },
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    // The compositor lists every global before it answers a sync request
    // made after the registry was asked for.
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &syncListener, &globals);
    const bool answered = DispatchUntil(display, globals.Done);
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && globals.Decorations;
}

} // namespace tessaval::platform
