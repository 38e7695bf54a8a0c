#include "app/search_text.h"

#include <charconv>
#include <cstddef>

#if defined(__unix__) || defined(__APPLE__)
#include <langinfo.h>
#include <locale.h>
#endif

namespace tessaval::app {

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

std::string RunTimeText(double seconds, std::string_view decimalSeparator)
{
    constexpr std::size_t FieldWidth = 6;

    // std::to_chars is locale-independent, so the separator is always '.' here.
    char digits[64];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed, 1);
    const std::string_view number(digits, ec == std::errc() ? static_cast<std::size_t>(end - digits) : 0);

    std::string text = "Run time ";
    if (number.size() < FieldWidth) {
        text.append(FieldWidth - number.size(), ' ');
    }
    for (const char c : number) {
        if (c == '.') {
            text += decimalSeparator;
        } else {
            text += c;
        }
    }
    text += " seconds";
    return text;
}

} // namespace tessaval::app
