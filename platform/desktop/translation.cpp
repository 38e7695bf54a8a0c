#include "platform/desktop/translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tessaval::platform {

namespace {

// The translations loaded: the program's and Qt's own for its language.
// Never freed at exit: Qt may end the process with exit() while its
// application, which holds them installed, still runs.
struct TLoadedTranslations {
    std::unique_ptr<QTranslator> Program;
    std::unique_ptr<QTranslator> Toolkit;
};
TLoadedTranslations* Loaded = nullptr;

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

std::unique_ptr<QTranslator> LoadFile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        return nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path)) {
        return nullptr;
    }
    return translator;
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

std::string LoadTranslations(const TLanguageEnvironment& environment)
{
    if (Loaded == nullptr) {
        Loaded = new TLoadedTranslations;
    }
    Loaded->Program.reset();
    Loaded->Toolkit.reset();
    const std::vector<std::string> wanted = WantedLanguages(environment);
    for (auto name = wanted.begin(); name != wanted.end(); ++name) {
        Loaded->Program = LoadFile(QStringLiteral(":/translations/tessaval_%1.qm").arg(QString::fromStdString(*name)));
        if (Loaded->Program == nullptr) {
            continue;
        }
        // Qt's translation of the same language, the locale's own first.
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        const std::string language = name->substr(0, name->find('_'));
        for (const std::string& qtName : {*name, language}) {
            Loaded->Toolkit = LoadFile(folder + QStringLiteral("/qtbase_%1.qm").arg(QString::fromStdString(qtName)));
            if (Loaded->Toolkit != nullptr) {
                break;
            }
        }
        return *name;
    }
    return {};
}

void InstallTranslations()
{
    if (Loaded == nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    // The last installed is asked first: the program's texts before Qt's.
    for (const auto* translator : {&Loaded->Toolkit, &Loaded->Program}) {
        if (*translator != nullptr) {
            QCoreApplication::installTranslator(translator->get());
        }
    }
}

QString Translate(const char* context, const char* sourceText, const char* disambiguation, int n)
{
    // The loaded translation is asked itself, not through Qt's application:
    // Qt can fail while its application is being made, before the
    // translations are installed in it, and its line is in the user's
    // language all the same. Installed, the program's translation is the one
    // Qt asks first, so the text is the same either way.
    QString text;
    if (Loaded != nullptr && Loaded->Program != nullptr) {
        text = Loaded->Program->translate(context, sourceText, disambiguation, n);
    }
    if (text.isNull() && QCoreApplication::instance() != nullptr) {
        return QCoreApplication::translate(context, sourceText, disambiguation, n);
    }
    if (text.isNull()) {
        text = QString::fromUtf8(sourceText);
    }
    // As Qt's application fills them in: %n with the count, %Ln with the
    // count in the locale's digit grouping.
    if (n >= 0) {
        text.replace(QLatin1String("%Ln"), QLocale().toString(n));
        text.replace(QLatin1String("%n"), QString::number(n));
    }
    return text;
}

} // namespace tessaval::platform
