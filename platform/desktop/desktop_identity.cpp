#include "platform/desktop/desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace tessaval::platform {

namespace {

QIcon ProgramIcon(std::span<const TIconPixels> sizes)
{
    QIcon icon;
    for (const TIconPixels& pixels : sizes) {
        // The image shares the pixels, and the pixmap copies them as they
        // are: X11 takes a window's icons in this format (_NET_WM_ICON),
        // which Qt's xcb plugin would otherwise convert every size back to
        // from the premultiplied pixmap, some 90000 pixels at the window's
        // creation.
        const QImage image(reinterpret_cast<const uchar*>(pixels.Argb), pixels.Size, pixels.Size,
                           QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

} // namespace

void ApplyDesktopIdentity(const TDesktopIdentity& identity)
{
    QGuiApplication::setWindowIcon(ProgramIcon(identity.Icons));
    QCoreApplication::setApplicationVersion(QString::fromStdString(identity.Version));
    QCoreApplication::setApplicationName(QString::fromStdString(identity.WindowClass));
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(identity.DisplayName));
    QGuiApplication::setDesktopFileName(QString::fromStdString(identity.DesktopId));
}

} // namespace tessaval::platform
