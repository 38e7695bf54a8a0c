#pragma once

#include <QPluginLoader>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace tessaval::platform {

// A connection made to check a display; closed when destroyed.
class TDisplayConnection {
public:
    virtual ~TDisplayConnection() = default;
};

// The platform plugin names QGuiApplication can load here, lower case and sorted: the
// keys of its platform plugins in its plugin folders, and of the plugins built
// into the program.
std::vector<std::string> InstalledPlatforms();

// The same, also looking in the folders given (each holding plug-ins as
// Qt's plugins/platforms does); where keep is given, the loaders that read
// the plugins are handed over to it.
std::vector<std::string> ReadInstalledPlatforms(std::vector<std::unique_ptr<QPluginLoader>>* keep,
                                                const QStringList& moreFolders = {});

// The platform names of a ';'-separated list (QT_QPA_PLATFORM), lower case,
// without their ':'-arguments. QGuiApplication takes each name as it is
// written, spaces included, so " xcb" names no platform it has; an entry of
// spaces alone names none.
std::vector<std::string> PlatformNames(const std::string& list);

// Why QGuiApplication cannot open the platform that QT_QPA_PLATFORM names,
// which is none of the installed ones, with what to do about it.
std::string UninstalledPlatformProblem(const std::string& name, const std::vector<std::string>& installed);

// What the check leaves for QGuiApplication: the connection that succeeded
// (X11), and the plugins read for their keys. While a plugin's loader lives,
// the QGuiApplication's own search for its platform plugin finds the plugin's
// metadata already read, instead of reading every plugin file a second time.
class TCheckedDisplay final : public TDisplayConnection {
public:
    std::unique_ptr<TDisplayConnection> Connection;
    std::vector<std::unique_ptr<QPluginLoader>> Plugins;
};

// QGuiApplication aborts the process where it cannot open a window system.
// Throws std::runtime_error with the reason, and what to do about it,
// beforehand, so that the failure takes the ordinary start-up failure path
// instead. Keep what it returns until QGuiApplication has opened its own
// connection, and no longer: it holds what the check opened and the platform
// plugins read for their keys. Where platform is given, it is set to the
// name of the platform that QGuiApplication will open. Each desktop's side
// defines it: the X11 and Wayland one tries the displays the environment
// names, the Windows one the platforms alone.
std::unique_ptr<TDisplayConnection> CheckDisplayCanOpen(std::string* platform = nullptr);

} // namespace tessaval::platform
