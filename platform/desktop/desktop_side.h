#pragma once

// What the desktop room's shared sources need of the side the build
// compiles (x11_wayland/ or windows/), each of which defines these.

#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>

class QWidget;

namespace tessaval::platform {

// How this side reads one of Qt's messages: whether it only reports what
// the program chose for itself (not shown), and where it tells that Qt
// cannot go on, the line that says why.
struct TToolkitMessageReading {
    bool OwnChoice = false;
    std::optional<QString> CannotGoOn;
};
TToolkitMessageReading ReadToolkitMessage(QtMsgType type, const QString& message);
// Starts watching what the window system's own library logs, for
// ReadToolkitMessage; from before Qt's application is made.
void WatchWindowSystemLog();

// Opens the address with the user's default handler for it, through the
// desktop: where nothing can open it, nothing happens.
void OpenWithDesktop(QWidget* owner, const std::string& address);

} // namespace tessaval::platform
