#pragma once

// What the Windows test drivers do to the program they test: start it, wait
// for a window of its process, bring that window to the foreground, type
// into it through the system's input, and wait for the program's end.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tessaval::testing {

// The program the driver started; Fail ends it.
struct TDrivenProgram {
    const char* Driver; // the driver's name, for its messages
    PROCESS_INFORMATION Started{};
};

// Says why the driver fails, ends the program where it still runs, and gives
// the driver's exit status, 1.
inline int Fail(TDrivenProgram& program, const char* why)
{
    std::fprintf(stderr, "%s: %s\n", program.Driver, why);
    if (program.Started.hProcess != nullptr) {
        TerminateProcess(program.Started.hProcess, 99);
    }
    return 1;
}

// Starts the program with no arguments; false where it cannot be started.
inline bool StartProgram(TDrivenProgram& program, const wchar_t* path)
{
    std::wstring command = L"\"" + std::wstring(path) + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    if (!CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &program.Started)) {
        program.Started = {};
        return false;
    }
    CloseHandle(program.Started.hThread);
    program.Started.hThread = nullptr;
    return true;
}

// The visible window of the program's process that isIt(window) takes,
// waited for up to 30 s; nullptr where none shows in that time, and also
// where the program ends first (ended is then set).
template <typename TIsIt>
HWND WaitForWindow(const TDrivenProgram& program, const TIsIt& isIt, bool& ended)
{
    struct TSearch {
        DWORD Process;
        const TIsIt* IsIt;
        HWND Found;
    } search{program.Started.dwProcessId, &isIt, nullptr};
    const auto look = [](HWND window, LPARAM data) -> BOOL {
        auto* found = reinterpret_cast<TSearch*>(data);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == found->Process && IsWindowVisible(window) && (*found->IsIt)(window)) {
            found->Found = window;
            return FALSE;
        }
        return TRUE;
    };
    ended = false;
    for (int i = 0; i < 300 && search.Found == nullptr; ++i) {
        if (WaitForSingleObject(program.Started.hProcess, 100) == WAIT_OBJECT_0) {
            ended = true;
            return nullptr;
        }
        EnumWindows(look, reinterpret_cast<LPARAM>(&search));
    }
    return search.Found;
}

// Asks for the window to come to the foreground and waits up to 5 s for it.
inline bool BringToForeground(HWND window)
{
    SetForegroundWindow(window);
    for (int i = 0; i < 100 && GetForegroundWindow() != window; ++i) {
        Sleep(50);
    }
    return GetForegroundWindow() == window;
}

// A key's press or release, for SendInput.
inline INPUT Key(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

// A left click at a point of the screen, in its pixels, for SendInput: the
// pointer moved there, the button pressed and released.
inline void AppendClick(std::vector<INPUT>& inputs, LONG x, LONG y)
{
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = LONG(x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    move.mi.dy = LONG(y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs.push_back(move);
    for (const DWORD flag : {DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
        INPUT click{};
        click.type = INPUT_MOUSE;
        click.mi.dwFlags = flag;
        inputs.push_back(click);
    }
}

// Waits up to a minute for the program to end; false where it runs on (Fail
// then ends it). status is its exit status.
inline bool WaitForEnd(TDrivenProgram& program, DWORD& status)
{
    if (WaitForSingleObject(program.Started.hProcess, 60000) != WAIT_OBJECT_0) {
        return false;
    }
    GetExitCodeProcess(program.Started.hProcess, &status);
    CloseHandle(program.Started.hProcess);
    program.Started.hProcess = nullptr;
    std::printf("the program ended with status %lu\n", status);
    return true;
}

} // namespace tessaval::testing
