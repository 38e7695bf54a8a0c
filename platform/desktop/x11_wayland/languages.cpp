#include "platform/desktop/x11_wayland/languages.h"

#include "platform/desktop/translation.h"

#include <algorithm>
#include <cstdlib>

namespace tessaval::platform {

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool IsCLocale(const std::string& locale)
{
    return locale.empty() || locale == "C" || locale == "POSIX";
}

// The locale's name without its code set and modifier ("de_AT.UTF-8@euro"
// gives "de_AT"); empty where nothing comes before them (".UTF-8", "@euro").
std::string LocaleName(const std::string& locale)
{
    return locale.substr(0, locale.find_first_of(".@"));
}

// The language of a locale's name ("de_AT" gives "de"); empty where the
// name has none ("_AT").
std::string LanguageOf(const std::string& name)
{
    return name.substr(0, name.find('_'));
}

// "de_AT.UTF-8@euro" adds "de_AT" and "de", each unless it is there already.
// False where the locale names no language ("_AT" or ".UTF-8" alone): it
// adds nothing then.
bool AddLocaleNames(const std::string& locale, std::vector<std::string>& names)
{
    const std::string name = LocaleName(locale);
    const std::string language = LanguageOf(name);
    if (language.empty()) {
        return false;
    }
    for (const std::string& candidate : {name, language}) {
        if (std::find(names.begin(), names.end(), candidate) == names.end()) {
            names.push_back(candidate);
        }
    }
    return true;
}

} // namespace

TLanguageEnvironment TLanguageEnvironment::Current()
{
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

std::vector<std::string> WantedLanguages(const TLanguageEnvironment& environment)
{
    const std::string& locale = !environment.All.empty() ? environment.All
        : !environment.Messages.empty()                  ? environment.Messages
                                                         : environment.Lang;
    // A locale with no language in its name is none the C library has: it
    // keeps to C, and so does the program.
    if (IsCLocale(locale) || LanguageOf(LocaleName(locale)).empty()) {
        return {};
    }
    std::vector<std::string> entries;
    for (std::size_t start = 0; start <= environment.Language.size();) {
        const std::size_t end = std::min(environment.Language.find(':', start), environment.Language.size());
        if (end > start) {
            entries.push_back(environment.Language.substr(start, end - start));
        }
        start = end + 1;
    }
    if (entries.empty()) {
        entries.push_back(locale);
    }
    std::vector<std::string> names;
    for (const std::string& entry : entries) {
        if (IsCLocale(entry)) {
            break;
        }
        // An entry with no language in it (".UTF-8", "@euro") names no
        // catalogue: the C library goes on to the next one.
        if (!AddLocaleNames(entry, names)) {
            continue;
        }
        // English is the language the program is written in: where it has
        // no translation of its own, the program's texts are the ones it
        // wants, not those of a language after it.
        if (names.back() == "en") {
            break;
        }
    }
    return names;
}

std::vector<std::string> UserLanguages()
{
    return WantedLanguages(TLanguageEnvironment::Current());
}

} // namespace tessaval::platform
