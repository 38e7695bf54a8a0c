#include "platform/desktop/translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

std::string LoadTranslations(const std::vector<std::string>& wanted)
{
    if (Loaded == nullptr) {
        Loaded = new TLoadedTranslations;
    }
    Loaded->Program.reset();
    Loaded->Toolkit.reset();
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
