// The environment variables the program sets for itself, and the user's
// environment given back to the programs it starts.

#include "environment_fixtures.h"
#include "platform/desktop/x11_wayland/program_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

using tessaval::platform::ChooseWaylandClientBuffers;
using tessaval::platform::PreventSessionBusAutolaunch;
using tessaval::platform::WithStartingEnvironment;
using tessaval::testing::ReportOfChild;
using tessaval::testing::SetVariable;

namespace {

// The two variables that the program sets for itself where the user's
// environment has none, as a shell shows them: "-" where unset.
constexpr const char* ShowOwnVariables = "printf '%s %s' \"${DBUS_SESSION_BUS_ADDRESS--}\" "
                                         "\"${QT_WAYLAND_CLIENT_BUFFER_INTEGRATION--}\"";

// The variables that the program sets for itself, in a process of its own
// started with the user's values given (nullopt: unset) and no runtime
// folder: as start-up leaves them (the session bus prevented, the Wayland
// buffers chosen for a compositor that draws title bars), as a program
// started through WithStartingEnvironment gets them, and as the program
// has them afterwards; each as a shell shows them.
std::string OwnVariablesAtStartInAChildAndAfter(const std::optional<std::string>& bus,
                                                const std::optional<std::string>& buffers)
{
    return ReportOfChild([&] {
        SetVariable("DBUS_SESSION_BUS_ADDRESS", bus);
        SetVariable("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", buffers);
        unsetenv("XDG_RUNTIME_DIR");
        PreventSessionBusAutolaunch();
        ChooseWaylandClientBuffers(true);
        const auto shown = [] {
            std::string text;
            if (std::FILE* shell = popen(ShowOwnVariables, "r")) {
                char buffer[256];
                for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) {
                    text.append(buffer, n);
                }
                pclose(shell);
            }
            return text;
        };
        std::string report = "start: " + shown();
        WithStartingEnvironment([&] { report += "; child: " + shown(); });
        report += "; after: " + shown();
        return report;
    });
}

// What the program sets for itself is its own: a program it starts gets the
// user's environment, and the program's own settings are in force again once
// it has started. Where the user has set a variable that the program would
// set, the user's value stays in force, at start and for programs it starts,
// the program's own value included.
TEST(OwnVariables, TheUsersValuesStayInForceAndTheProgramsOwnAreNotInherited)
{
    const std::optional<std::string> unset;
    struct Case {
        const char* name;
        std::optional<std::string> bus;     // the user's DBUS_SESSION_BUS_ADDRESS
        std::optional<std::string> buffers; // the user's QT_WAYLAND_CLIENT_BUFFER_INTEGRATION
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"the user sets neither", unset, unset, "start: disabled: none; child: - -; after: disabled: none"},
        {"the user's bus", std::string("unix:path=/nowhere/bus"), unset,
         "start: unix:path=/nowhere/bus none; child: unix:path=/nowhere/bus -; after: unix:path=/nowhere/bus none"},
        {"the user's buffer integration", unset, std::string("wayland-egl"),
         "start: disabled: wayland-egl; child: - wayland-egl; after: disabled: wayland-egl"},
        {"the user's choice of the program's own values", std::string("disabled:"), std::string("none"),
         "start: disabled: none; child: disabled: none; after: disabled: none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OwnVariablesAtStartInAChildAndAfter(c.bus, c.buffers), c.expected);
    }
}

} // namespace
