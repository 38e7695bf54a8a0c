#include "platform/desktop/display_check.h"

#include "platform/desktop/translation.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStaticPlugin>
#include <QString>

#include <algorithm>

namespace tessaval::platform {

namespace {

constexpr const char* PlatformPluginInterface = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3";

void AddKeys(const QJsonObject& metaData, std::vector<std::string>& keys)
{
    if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(PlatformPluginInterface)) {
        return;
    }
    const QJsonArray pluginKeys =
        metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
    for (const auto& key : pluginKeys) {
        keys.push_back(key.toString().toLower().toStdString());
    }
}

} // namespace

std::vector<std::string> PlatformNames(const std::string& list)
{
    std::vector<std::string> names;
    for (const QString& entry : QString::fromStdString(list).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        if (!name.trimmed().isEmpty()) {
            names.push_back(name.toLower().toStdString());
        }
    }
    return names;
}

std::vector<std::string> ReadInstalledPlatforms(std::vector<std::unique_ptr<QPluginLoader>>* keep,
                                                const QStringList& moreFolders)
{
    // The folders QGuiApplication looks in for platform plugins.
    QStringList folders;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH")) {
        folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    }
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        folders << path + QStringLiteral("/platforms");
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    folders << moreFolders;

    std::vector<std::string> keys;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            if (QLibrary::isLibrary(file)) {
                auto loader = std::make_unique<QPluginLoader>(dir.filePath(file));
                AddKeys(loader->metaData(), keys);
                if (keep != nullptr) {
                    keep->push_back(std::move(loader));
                }
            }
        }
    }
    for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
        AddKeys(plugin.metaData(), keys);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<std::string> InstalledPlatforms()
{
    return ReadInstalledPlatforms(nullptr);
}

std::string UninstalledPlatformProblem(const std::string& name, const std::vector<std::string>& installed)
{
    QStringList names;
    for (const std::string& platform : installed) {
        names << QString::fromStdString(platform);
    }
    //: %1: the platform that QT_QPA_PLATFORM names, %2: the installed platforms, separated by commas
    return Message("DisplayCheck",
                   QT_TRANSLATE_NOOP("DisplayCheck",
                                     "QT_QPA_PLATFORM names the Qt platform '%1', which is not "
                                     "installed; unset it to let Qt choose, or use one of: %2"),
                   -1, name, names.join(QLatin1String(", ")).toStdString());
}

} // namespace tessaval::platform
