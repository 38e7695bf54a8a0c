#include "platform/desktop/desktop_identity.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>

namespace tessaval::platform {

namespace {

QIcon ProgramIcon(const std::string& folder)
{
    QIcon icon;
    for (QDirIterator file(QString::fromStdString(folder), {QStringLiteral("*.png")}); file.hasNext();) {
        const QString path = file.next();
        icon.addFile(path, QImageReader(path).size());
    }
    return icon;
}

} // namespace

void ApplyDesktopIdentity(const TDesktopIdentity& identity)
{
    QGuiApplication::setWindowIcon(ProgramIcon(identity.IconFolder));
    QCoreApplication::setApplicationVersion(QString::fromStdString(identity.Version));
    QCoreApplication::setApplicationName(QString::fromStdString(identity.WindowClass));
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(identity.DisplayName));
    QGuiApplication::setDesktopFileName(QString::fromStdString(identity.DesktopId));
}

} // namespace tessaval::platform
