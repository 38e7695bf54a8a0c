// windows_close_during_search PROGRAM: starts the program (tessaval.exe),
// waits for its window, and gives it through the system's input a click on
// the odd-first button and Alt+F4 right behind it, in one piece, before the
// program reads any of it: the close reaches the window while the search
// that the click started runs. Exits with 0 where the program then ends by
// itself with status 0, and with 1, saying why, where it ends otherwise or
// not within a minute (it is then ended).

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Where the odd-first button lies in the window's client area at 96 dpi:
// app/form1.cpp places it at (560, 16), 201 x 25.
constexpr int ButtonX = 560 + 201 / 2;
constexpr int ButtonY = 16 + 25 / 2;

struct TSearch {
    DWORD Process;
    HWND Window;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<TSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (process == search->Process && IsWindowVisible(window) && std::wstring(title) == L"Tessaval") {
        search->Window = window;
        return FALSE;
    }
    return TRUE;
}

int Fail(const char* why, HANDLE process)
{
    std::fprintf(stderr, "windows_close_during_search: %s\n", why);
    if (process != nullptr) {
        TerminateProcess(process, 99);
    }
    return 1;
}

INPUT Key(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: windows_close_during_search PROGRAM\n", stderr);
        return 2;
    }
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &started)) {
        return Fail("the program did not start", nullptr);
    }
    CloseHandle(started.hThread);
    TSearch search{started.dwProcessId, nullptr};
    for (int i = 0; i < 300 && search.Window == nullptr; ++i) {
        if (WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0) {
            return Fail("the program ended before its window showed", nullptr);
        }
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
    }
    if (search.Window == nullptr) {
        return Fail("the program's window did not show within 30 s", started.hProcess);
    }
    SetForegroundWindow(search.Window);
    for (int i = 0; i < 100 && GetForegroundWindow() != search.Window; ++i) {
        Sleep(50);
    }
    if (GetForegroundWindow() != search.Window) {
        return Fail("the program's window did not come to the foreground", started.hProcess);
    }
    const UINT dpi = GetDpiForWindow(search.Window);
    POINT button{MulDiv(ButtonX, int(dpi), 96), MulDiv(ButtonY, int(dpi), 96)};
    ClientToScreen(search.Window, &button);
    std::vector<INPUT> inputs;
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = LONG(button.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    move.mi.dy = LONG(button.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs.push_back(move);
    for (const DWORD flag : {DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
        INPUT click{};
        click.type = INPUT_MOUSE;
        click.mi.dwFlags = flag;
        inputs.push_back(click);
    }
    for (const INPUT& key : {Key(VK_MENU, true), Key(VK_F4, true), Key(VK_F4, false), Key(VK_MENU, false)}) {
        inputs.push_back(key);
    }
    if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
        return Fail("the system took not all of the input", started.hProcess);
    }
    if (WaitForSingleObject(started.hProcess, 60000) != WAIT_OBJECT_0) {
        return Fail("the program did not end within a minute of the close", started.hProcess);
    }
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    std::printf("the program ended with status %lu\n", status);
    return status == 0 ? 0 : 1;
}
