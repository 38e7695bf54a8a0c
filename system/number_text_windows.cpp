#include "system/number_text.h"

#include <windows.h>

namespace tessaval::system {

std::string ReadDecimalSeparator()
{
    // The user's default locale with the user's own changes to it (the
    // "Decimal symbol" of the region settings), as UTF-16; at most four
    // characters and the terminator.
    wchar_t wide[8] = {};
    const int wideLength = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, wide, 8);
    if (wideLength <= 1) {
        return ".";
    }
    char utf8[32] = {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, wideLength - 1, utf8, sizeof utf8, nullptr, nullptr);
    if (length <= 0) {
        return ".";
    }
    return std::string(utf8, static_cast<std::size_t>(length));
}

} // namespace tessaval::system
