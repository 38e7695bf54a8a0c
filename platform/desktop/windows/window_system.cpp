// The Windows side of what the application object asks of the desktop around
// Qt's life. Qt's windows platform needs none of the guards of the X11 and
// Wayland side: it opens no display that can be lost, chooses no client
// buffers, and the clipboard answers for its holder. It follows each
// monitor's own scale by itself: as it starts, Qt makes the process aware
// of each monitor's scale (per-monitor DPI awareness, version 2), and the
// program leaves that to it: no manifest of the program's sets another.

#include "platform/desktop/window_system.h"

#include "platform/desktop/desktop_side.h"
#include "platform/desktop/windows/shell_open.h"

#include <QUrl>
#include <QWidget>

#include <shellapi.h>

namespace tessaval::platform {

namespace {

TShellExecute ShellExecuteCall = nullptr;

} // namespace

bool PrepareWindowSystem(const std::string& /*platform*/)
{
    return false;
}

struct TWindowSystemGuards::TState {};

TWindowSystemGuards::TWindowSystemGuards(TWatchedWindow /*watchedWindow*/)
    : State(std::make_unique<TState>())
{
}

TWindowSystemGuards::~TWindowSystemGuards() = default;

std::uint32_t ClipboardHolder(bool /*primary*/)
{
    return 0;
}

TToolkitMessageReading ReadToolkitMessage(QtMsgType /*type*/, const QString& /*message*/)
{
    return {};
}

void WatchWindowSystemLog() {}

void SetShellExecute(TShellExecute execute)
{
    ShellExecuteCall = execute;
}

void OpenWithDesktop(QWidget* owner, const std::string& address)
{
    // Only an address with a scheme: the shell would run a program that a
    // bare name or a path names, and a drive letter reads as a scheme of one
    // letter ("c:/...").
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().size() < 2) {
        return;
    }
    const std::wstring file = url.toString(QUrl::FullyEncoded).toStdWString();
    HWND window = nullptr;
    if (owner != nullptr && owner->window()->windowHandle() != nullptr) {
        window = reinterpret_cast<HWND>(owner->window()->winId());
    }
    const TShellExecute execute = ShellExecuteCall != nullptr ? ShellExecuteCall : ShellExecuteW;
    execute(window, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace tessaval::platform
