// windows_failure_box STATUS TITLE TEXT PROGRAM: starts the program, which is
// to fail before its window shows, waits for the system's message box it
// shows (a dialog of the program's process), checks that its title is TITLE
// and that its text holds TEXT, closes it with Enter through the system's
// input, and checks that the program then ends with STATUS. Exits with 0
// where all of that holds, and with 1, saying why, where not (a program
// still running after a minute is ended).

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct TSearch {
    DWORD Process;
    HWND Box;
};

BOOL CALLBACK FindBoxOf(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<TSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t type[16] = {};
    GetClassNameW(window, type, 16);
    if (process == search->Process && IsWindowVisible(window) && std::wstring(type) == L"#32770") {
        search->Box = window;
        return FALSE;
    }
    return TRUE;
}

int Fail(const char* why, HANDLE process)
{
    std::fprintf(stderr, "windows_failure_box: %s\n", why);
    if (process != nullptr) {
        TerminateProcess(process, 99);
    }
    return 1;
}

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::fputs("usage: windows_failure_box STATUS TITLE TEXT PROGRAM\n", stderr);
        return 2;
    }
    const DWORD expectedStatus = DWORD(std::wcstoul(argv[1], nullptr, 10));
    const std::wstring expectedTitle = argv[2];
    const std::wstring expectedText = argv[3];
    std::wstring command = L"\"" + std::wstring(argv[4]) + L"\"";
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(argv[4], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &started)) {
        return Fail("the program did not start", nullptr);
    }
    CloseHandle(started.hThread);
    TSearch search{started.dwProcessId, nullptr};
    for (int i = 0; i < 300 && search.Box == nullptr; ++i) {
        if (WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0) {
            return Fail("the program ended without a box", nullptr);
        }
        EnumWindows(FindBoxOf, reinterpret_cast<LPARAM>(&search));
    }
    if (search.Box == nullptr) {
        return Fail("no box showed within 30 s", started.hProcess);
    }
    wchar_t title[256] = {};
    GetWindowTextW(search.Box, title, 256);
    wchar_t text[2048] = {};
    // A message box's text is its static control of the number 0xFFFF.
    GetDlgItemTextW(search.Box, 0xFFFF, text, 2048);
    std::printf("box \"%s\": %s\n", Utf8(title).c_str(), Utf8(text).c_str());
    if (expectedTitle != title) {
        return Fail("the box's title is not the program's", started.hProcess);
    }
    if (std::wstring(text).find(expectedText) == std::wstring::npos) {
        return Fail("the box does not say what failed", started.hProcess);
    }
    SetForegroundWindow(search.Box);
    for (int i = 0; i < 100 && GetForegroundWindow() != search.Box; ++i) {
        Sleep(50);
    }
    INPUT keys[2] = {};
    for (int i = 0; i < 2; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = VK_RETURN;
        keys[i].ki.dwFlags = i == 0 ? 0 : KEYEVENTF_KEYUP;
    }
    if (SendInput(2, keys, sizeof(INPUT)) != 2) {
        return Fail("the system took not all of the input", started.hProcess);
    }
    if (WaitForSingleObject(started.hProcess, 60000) != WAIT_OBJECT_0) {
        return Fail("the program did not end within a minute of the box's close", started.hProcess);
    }
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    std::printf("the program ended with status %lu\n", status);
    return status == expectedStatus ? 0 : 1;
}
