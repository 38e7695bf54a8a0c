// The X11 and Wayland side of what the application object asks of the
// desktop around Qt's life.

#include "platform/desktop/window_system.h"

#include "platform/desktop/desktop_side.h"
#include "platform/desktop/x11_wayland/destroyed_window_watch.h"
#include "platform/desktop/x11_wayland/display_check.h"
#include "platform/desktop/x11_wayland/malloc_arenas.h"
#include "platform/desktop/x11_wayland/program_environment.h"
#include "platform/desktop/x11_wayland/selection_owner.h"
#include "platform/desktop/x11_wayland/title_bars.h"
#include "platform/desktop/x11_wayland/wayland_shutdown.h"

#include <QDesktopServices>
#include <QUrl>

namespace tessaval::platform {

bool PrepareWindowSystem(const std::string& platform)
{
    // Before Qt starts, and with it its threads.
    KeepMallocToOneArena();
    bool openGL = false;
    if (platform.rfind("wayland", 0) == 0) {
        // The compositor is asked only where its answer can choose: a
        // client buffer integration the user names is kept.
        const bool userChose = !qEnvironmentVariableIsEmpty("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION");
        openGL = ChooseWaylandClientBuffers(!userChose && CompositorDrawsTitleBars(TDisplayEnvironment::Current()));
    }
    PreventSessionBusAutolaunch();
    return openGL;
}

struct TWindowSystemGuards::TState {
    explicit TState(TWatchedWindow watchedWindow)
        : DestroyedWindowWatch(std::move(watchedWindow))
    {
    }
    TDestroyedWindowWatch DestroyedWindowWatch;
};

TWindowSystemGuards::TWindowSystemGuards(TWatchedWindow watchedWindow)
    : State(std::make_unique<TState>(std::move(watchedWindow)))
{
}

TWindowSystemGuards::~TWindowSystemGuards()
{
    State.reset();
    // The last the program does before Qt's application goes.
    LetWaylandReadersSettle();
}

std::uint32_t ClipboardHolder(bool primary)
{
    return X11SelectionOwner(primary);
}

void OpenWithDesktop(QWidget* /*owner*/, const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (url.isValid()) {
        // The opener, and the browser it starts, get the user's environment,
        // not what the program set for itself.
        WithStartingEnvironment([&url] { QDesktopServices::openUrl(url); });
    }
}

void ShowFailureWithoutToolkit(const std::string& /*message*/) {}

} // namespace tessaval::platform
