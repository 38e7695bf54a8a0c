// The display check on Windows: the windows platform opens on every
// desktop, so what can fail is a QT_QPA_PLATFORM that names platforms Qt
// does not have, where QGuiApplication would abort.

#include "platform/desktop/display_check.h"

#include "platform/desktop/translation.h"

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <stdexcept>

#include <windows.h>

namespace tessaval::platform {

namespace {

// The program's own folder, where Qt also looks for plugins: a Windows
// program ships its platform plug-in in a folder "platforms" beside it.
QString ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    return QDir::fromNativeSeparators(QString::fromWCharArray(path, static_cast<int>(length)))
        .section(QLatin1Char('/'), 0, -2);
}

} // namespace

std::unique_ptr<TDisplayConnection> CheckDisplayCanOpen(std::string* platform)
{
    auto checked = std::make_unique<TCheckedDisplay>();
    const QString folder = ProgramFolder();
    const std::vector<std::string> installed = ReadInstalledPlatforms(
        &checked->Plugins, folder.isEmpty() ? QStringList() : QStringList{folder + QStringLiteral("/platforms")});
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    std::vector<std::string> candidates = PlatformNames(named.toStdString());
    if (!named.isEmpty() && candidates.empty()) {
        throw std::runtime_error(Message(
            "DisplayCheck",
            QT_TRANSLATE_NOOP("DisplayCheck", "QT_QPA_PLATFORM names no platform; unset it to let Qt choose"), -1));
    }
    if (candidates.empty()) {
        candidates.push_back("windows");
    }
    std::string problems;
    for (const std::string& name : candidates) {
        if (std::find(installed.begin(), installed.end(), name) != installed.end()) {
            if (platform != nullptr) {
                *platform = name;
            }
            return checked;
        }
        problems += (problems.empty() ? "" : "; ") + UninstalledPlatformProblem(name, installed);
    }
    throw std::runtime_error(problems);
}

} // namespace tessaval::platform
