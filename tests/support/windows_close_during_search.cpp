// windows_close_during_search PROGRAM: starts the program (tessaval.exe),
// waits for its window, and gives it through the system's input a click on
// the odd-first button and Alt+F4 right behind it, in one piece, before the
// program reads any of it: the close reaches the window while the search
// that the click started runs. Exits with 0 where the program then ends by
// itself with status 0, and with 1, saying why, where it ends otherwise or
// not within a minute (it is then ended).

#include "windows_program_driver.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace tessaval::testing;

namespace {

// Where the odd-first button lies in the window's client area at 96 dpi:
// app/form1.cpp places it at (560, 16), 201 x 25.
constexpr int ButtonX = 560 + 201 / 2;
constexpr int ButtonY = 16 + 25 / 2;

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: windows_close_during_search PROGRAM\n", stderr);
        return 2;
    }
    TDrivenProgram program{"windows_close_during_search"};
    if (!StartProgram(program, argv[1])) {
        return Fail(program, "the program did not start");
    }
    bool ended = false;
    const HWND window = WaitForWindow(
        program,
        [](HWND candidate) {
            wchar_t title[64] = {};
            GetWindowTextW(candidate, title, 64);
            return std::wstring(title) == L"Tessaval";
        },
        ended);
    if (window == nullptr) {
        return Fail(program,
                    ended ? "the program ended before its window showed"
                          : "the program's window did not show within 30 s");
    }
    if (!BringToForeground(window)) {
        return Fail(program, "the program's window did not come to the foreground");
    }
    const UINT dpi = GetDpiForWindow(window);
    POINT button{MulDiv(ButtonX, int(dpi), 96), MulDiv(ButtonY, int(dpi), 96)};
    ClientToScreen(window, &button);
    std::vector<INPUT> inputs;
    AppendClick(inputs, button.x, button.y);
    for (const INPUT& key : {Key(VK_MENU, true), Key(VK_F4, true), Key(VK_F4, false), Key(VK_MENU, false)}) {
        inputs.push_back(key);
    }
    if (SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
        return Fail(program, "the system took not all of the input");
    }
    DWORD status = 1;
    if (!WaitForEnd(program, status)) {
        return Fail(program, "the program did not end within a minute of the close");
    }
    return status == 0 ? 0 : 1;
}
