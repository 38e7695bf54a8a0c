/*
 * Reads the user's display languages from Windows and turns them into the ordered, duplicate-free
 * names a translation is looked up by; UserLanguages chains the two steps, and a failed read ends
 * as an empty list.
 */
#include "platform/desktop/windows/languages.h"

#include "platform/desktop/translation.h"

#include <QString>

#include <algorithm>

#include <windows.h>

namespace tessaval::platform {

std::vector<std::string> WantedLanguagesOf(const std::vector<std::string>& displayLanguages)
{
    std::vector<std::string> names;
    auto add = [&names](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    };
    for (const std::string& language : displayLanguages) {
        // "de-AT" is "de_AT" in the translations' names; "sr-Latn-RS" keeps
        // its script ("sr_Latn_RS") before its language alone.
        std::string name = language;
        std::replace(name.begin(), name.end(), '-', '_');
        // Without an underscore, find gives npos and substr takes the whole name, which add then
        // keeps once.
        const std::string alone = name.substr(0, name.find('_'));
        if (alone.empty()) {
            continue;
        }
        add(name);
        add(alone);
        // What is ranked after English is dropped: de-AT, de-CH, en-US, fr-FR gives de_AT, de,
        // de_CH, en_US, en.
        if (alone == "en") {
            break;
        }
    }
    return names;
}

std::vector<std::string> DisplayLanguages()
{
    ULONG count = 0;
    ULONG length = 0;
    // With no buffer, the call reports in length the characters the list needs, its nulls
    // included.
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0) {
        return {};
    }
    std::wstring list(length, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &length)) {
        return {};
    }
    // One name after another, each ended by a null, the list by another.
    std::vector<std::string> languages;
    // A null where a name would start marks the list's end.
    for (std::size_t start = 0; start < list.size() && list[start] != L'\0';) {
        const std::size_t end = list.find(L'\0', start);
        languages.push_back(QString::fromStdWString(list.substr(start, end - start)).toStdString());
        start = end + 1;
    }
    return languages;
}

std::vector<std::string> UserLanguages()
{
    return WantedLanguagesOf(DisplayLanguages());
}

} // namespace tessaval::platform
