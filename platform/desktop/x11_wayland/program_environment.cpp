#include "platform/desktop/x11_wayland/program_environment.h"

#include <QByteArray>
#include <QtGlobal>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace tessaval::platform {

namespace {

// A variable of the environment that the program sets for itself, where the
// user's environment has none; programs it starts do not inherit it.
struct TOwnVariable {
    const char* Name;
    const char* Value;
    bool Set = false;

    void SetForTheProgram()
    {
        qputenv(Name, Value);
        Set = true;
    }
    // Whether the program set it, and it still holds the program's value.
    bool Holds() const { return Set && qgetenv(Name) == Value; }
};

// An address no bus can have: connecting fails at once, with nothing launched.
TOwnVariable SessionBus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
// No client buffer integration of that name exists: Qt's Wayland client
// loads none, and shares the window's buffers through shared memory.
TOwnVariable ClientBuffers{"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none"};
TOwnVariable* const OwnVariables[] = {&SessionBus, &ClientBuffers};

} // namespace

void PreventSessionBusAutolaunch()
{
    if (SessionBus.Set || !qEnvironmentVariableIsEmpty(SessionBus.Name)) {
        return;
    }
    // The D-Bus library looks for the user's bus here before it launches one.
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty()) {
        struct stat bus {};
        const QByteArray path = runtimeDir + "/bus";
        if (stat(path.constData(), &bus) == 0 && S_ISSOCK(bus.st_mode) && bus.st_uid == getuid()) {
            return;
        }
    }
    SessionBus.SetForTheProgram();
}

bool ChooseWaylandClientBuffers(bool compositorDrawsTitleBars)
{
    // Qt 6.4 draws its own title bar only with its EGL integration loaded:
    // the program chooses none only where the compositor draws title bars.
    bool chooseNone = true;
    // Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
    if constexpr (QT_VERSION < QT_VERSION_CHECK(7, 0, 0)) {
        chooseNone = compositorDrawsTitleBars;
    }
    if (chooseNone && !ClientBuffers.Set && qEnvironmentVariableIsEmpty(ClientBuffers.Name)) {
        ClientBuffers.SetForTheProgram();
    }
    return WaylandLoadsOpenGL();
}

bool WaylandLoadsOpenGL()
{
    // Qt's Wayland client loads its EGL integration where the variable names
    // none, and otherwise the one it names.
    const QByteArray chosen = qgetenv(ClientBuffers.Name);
    return chosen.isEmpty() || chosen == "wayland-egl";
}

bool ReportsTheProgramsOwnChoice(const std::string& message)
{
    // What Qt's Wayland client says when it loads no client buffer
    // integration because the program chose none.
    return ClientBuffers.Holds()
        && (message == std::string("Failed to load client buffer integration: \"") + ClientBuffers.Value + "\""
            || message.rfind("Available client buffer integrations: ", 0) == 0);
}

void WithStartingEnvironment(const std::function<void()>& action)
{
    struct TRestore {
        std::vector<TOwnVariable*> Changed;
        TRestore()
        {
            for (TOwnVariable* variable : OwnVariables) {
                if (variable->Holds()) {
                    qunsetenv(variable->Name);
                    Changed.push_back(variable);
                }
            }
        }
        ~TRestore()
        {
            for (TOwnVariable* variable : Changed) {
                qputenv(variable->Name, variable->Value);
            }
        }
        TRestore(const TRestore&) = delete;
        TRestore& operator=(const TRestore&) = delete;
    } const restore;
    action();
}

} // namespace tessaval::platform
