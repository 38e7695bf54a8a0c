#pragma once

#include <windows.h>

namespace tessaval::platform {

// The shell's call that opens an address on Windows, ShellExecuteW, through
// which ShellOpen opens one where no opener replaces it.
using TShellExecute = HINSTANCE(WINAPI*)(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder,
                                         INT show);
// Replaces that call (tests, which record what it is given); nullptr puts
// ShellExecuteW back.
void SetShellExecute(TShellExecute execute);

} // namespace tessaval::platform
