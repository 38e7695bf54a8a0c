#include "bench_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <string>

namespace tessaval::bench {

namespace {

// The folder of this program's file, as Windows names it; empty where it
// cannot be read.
std::wstring ProgramFolder()
{
    // The longest path Windows knows, with its terminating null.
    std::wstring self(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0 || length >= self.size()) {
        return {};
    }
    self.resize(length);
    const std::size_t slash = self.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return {};
    }
    self.erase(slash);
    return self;
}

} // namespace

std::FILE* StartCSearch(bool oddsFirst)
{
    const std::wstring folder = ProgramFolder();
    if (folder.empty()) {
        return nullptr;
    }
    // _wpopen hands the line to "cmd.exe /c", which takes the first and the
    // last quote of it away: the outer pair is for cmd, the inner pair keeps
    // a folder with spaces in one piece.
    const std::wstring command =
        L"\"\"" + folder + L"\\tessaval-bench-c.exe\" " + (oddsFirst ? L"odd" : L"even") + L"\"";
    return _wpopen(command.c_str(), L"r");
}

bool EndCSearch(std::FILE* output)
{
    return _pclose(output) == 0;
}

// Text mode would write each "\n" as "\r\n".
void WriteStdoutUntranslated()
{
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

} // namespace tessaval::bench
