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

#include <string>
#include <vector>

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

namespace {

// The program's product name from its version block, or its file's name
// where it has none. 040904E4 (US English, code page 1252) is the one block
// of strings that data/tessaval.rc.in writes.
std::wstring ProductName()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return L"";
    }
    const std::wstring file(path, length);
    const std::wstring fileName = file.substr(file.find_last_of(L"\\/") + 1);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<char> block(size);
    void* name = nullptr;
    UINT nameLength = 0;
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data())
        || !VerQueryValueW(block.data(), L"\\StringFileInfo\\040904E4\\ProductName", &name, &nameLength)
        || nameLength <= 1) {
        return fileName;
    }
    return std::wstring(static_cast<const wchar_t*>(name), nameLength - 1);
}

} // namespace

void ShowFailureWithoutToolkit(const std::string& message)
{
    const std::wstring text = QString::fromStdString(message).toStdWString();
    MessageBoxW(nullptr, text.c_str(), ProductName().c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace tessaval::platform
