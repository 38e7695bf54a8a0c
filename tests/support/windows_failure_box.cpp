// windows_failure_box STATUS TITLE TEXT PROGRAM: starts the program, which is
// to fail before its window shows, waits for the system's message box it
// shows (a dialog of the program's process), checks that its title is TITLE
// and that its text holds TEXT, closes it with Enter through the system's
// input, and checks that the program then ends with STATUS. Exits with 0
// where all of that holds, and with 1, saying why, where not (a program
// still running after a minute is ended).

#include "windows_program_driver.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

using namespace tessaval::testing;

namespace {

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
    TDrivenProgram program{"windows_failure_box"};
    if (!StartProgram(program, argv[4])) {
        return Fail(program, "the program did not start");
    }
    bool ended = false;
    const HWND box = WaitForWindow(
        program,
        [](HWND candidate) {
            wchar_t type[16] = {};
            GetClassNameW(candidate, type, 16);
            return std::wstring(type) == L"#32770";
        },
        ended);
    if (box == nullptr) {
        return Fail(program, ended ? "the program ended without a box" : "no box showed within 30 s");
    }
    wchar_t title[256] = {};
    GetWindowTextW(box, title, 256);
    wchar_t text[2048] = {};
    // A message box's text is its static control of the number 0xFFFF.
    GetDlgItemTextW(box, 0xFFFF, text, 2048);
    std::printf("box \"%s\": %s\n", Utf8(title).c_str(), Utf8(text).c_str());
    if (expectedTitle != title) {
        return Fail(program, "the box's title is not the program's");
    }
    if (std::wstring(text).find(expectedText) == std::wstring::npos) {
        return Fail(program, "the box does not say what failed");
    }
    BringToForeground(box);
    INPUT keys[2] = {Key(VK_RETURN, true), Key(VK_RETURN, false)};
    if (SendInput(2, keys, sizeof(INPUT)) != 2) {
        return Fail(program, "the system took not all of the input");
    }
    DWORD status = 0;
    if (!WaitForEnd(program, status)) {
        return Fail(program, "the program did not end within a minute of the box's close");
    }
    return status == expectedStatus ? 0 : 1;
}
