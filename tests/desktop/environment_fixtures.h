#pragma once

// What the tests of start-up's environment share: a display environment
// from its settings, a listening socket, and a process of its own in which
// a test may change the environment.

#include "platform/desktop/x11_wayland/display_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaval::testing {

// The display environment of these settings ("NAME=value").
inline tessaval::platform::TDisplayEnvironment Environment(const std::vector<std::string>& settings)
{
    tessaval::platform::TDisplayEnvironment e;
    for (const std::string& setting : settings) {
        const std::string name = setting.substr(0, setting.find('='));
        const std::string value = setting.substr(name.size() + 1);
        std::string* field = name == "QT_QPA_PLATFORM" ? &e.Platform
            : name == "DISPLAY"                        ? &e.XDisplay
            : name == "WAYLAND_DISPLAY"                ? &e.WaylandDisplay
            : name == "WAYLAND_SOCKET"                 ? &e.WaylandSocket
            : name == "XDG_SESSION_TYPE"               ? &e.SessionType
                                                       : &e.RuntimeDir;
        *field = value;
    }
    return e;
}

// A Unix socket bound at a path, listening while it lives, as a compositor's
// or a bus's socket is.
class TListeningSocket {
public:
    explicit TListeningSocket(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            ADD_FAILURE() << "socket path too long: " << path;
            return;
        }
        std::copy(path.begin(), path.end(), address.sun_path);
        Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool listening =
            Fd >= 0 && bind(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(Fd, 4) == 0;
        EXPECT_TRUE(listening) << "cannot listen at " << path;
    }
    ~TListeningSocket()
    {
        if (Fd >= 0) {
            close(Fd);
        }
    }
    TListeningSocket(const TListeningSocket&) = delete;
    TListeningSocket& operator=(const TListeningSocket&) = delete;

private:
    int Fd = -1;
};

// Sets each variable to its value (nullopt: unsets it).
inline void SetVariable(const char* name, const std::optional<std::string>& value)
{
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// What the body reports, run in a process of its own, so that what it does
// to the environment stays there; "(no pipe)" where none could be made.
inline std::string ReportOfChild(const std::function<std::string()>& body)
{
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return "(no pipe)";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string report = body();
        const bool written = write(out[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        _exit(written ? 0 : 1);
    }
    close(out[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
    return report;
}

} // namespace tessaval::testing
