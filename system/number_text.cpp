#include "system/number_text.h"

#include <charconv>

#if defined(__unix__) || defined(__APPLE__)
#include <langinfo.h>
#include <locale.h>
#endif

namespace tessaval::system {

// Windows reads its own region settings (number_text_windows.cpp).
#if !defined(_WIN32)
std::string ReadDecimalSeparator()
{
    std::string separator = ".";
#if defined(__unix__) || defined(__APPLE__)
    // newlocale reads the environment as setlocale would, but leaves the
    // process's own locale alone, and fails cleanly for a missing locale.
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
        const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
        if (radix != nullptr && *radix != '\0') {
            separator = radix;
        }
        freelocale(numeric);
    }
#endif
    return separator;
}
#endif

std::string FixedText(double value, int decimals, std::size_t width, std::string_view decimalSeparator)
{
    // std::to_chars is locale-independent, so the separator is always '.' here.
    char digits[512];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    const std::string_view number(digits, ec == std::errc() ? static_cast<std::size_t>(end - digits) : 0);

    std::string text;
    if (number.size() < width) {
        text.append(width - number.size(), ' ');
    }
    for (const char c : number) {
        if (c == '.') {
            text += decimalSeparator;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace tessaval::system
