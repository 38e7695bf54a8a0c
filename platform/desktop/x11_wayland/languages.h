#pragma once

// The languages of the program's texts on X11 and Wayland desktops, from
// the locale variables.

#include <string>
#include <vector>

namespace tessaval::platform {

// What chooses the language of the program's texts, as the C library's
// message catalogues choose it.
struct TLanguageEnvironment {
    std::string Language; // LANGUAGE: languages separated by colons, best first
    std::string All;      // LC_ALL
    std::string Messages; // LC_MESSAGES
    std::string Lang;     // LANG

    static TLanguageEnvironment Current();
};

// The languages to look for a translation in, best first, each as the
// locale names it ("de_AT") and then its language alone ("de"). The locale
// is the first of LC_ALL, LC_MESSAGES and LANG that is set; LANGUAGE, where
// set, comes before it, unless that locale is "C" or "POSIX", which keeps
// the program's own texts. Code sets and modifiers ("de_DE.UTF-8@euro") are
// left off. Empty: the program's own texts.
std::vector<std::string> WantedLanguages(const TLanguageEnvironment& environment);

} // namespace tessaval::platform
