// How the X11 and Wayland side reads Qt's messages: the warnings with which
// Qt 6.4 ends the process or waits for ever where it cannot go on, and
// libwayland's log of a protocol error, which tells what Qt's warning does
// not.

#include "platform/desktop/desktop_side.h"
#include "platform/desktop/translation.h"
#include "platform/desktop/x11_wayland/program_environment.h"

#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

namespace tessaval::platform {

namespace {

// The warnings with which Qt 6.4 ends the process where its connection to the
// display breaks.
constexpr const char* LostConnectionWarnings[] = {
    "The X11 connection broke",
    "The Wayland connection broke",
};
// Qt 6.4's warning, followed by the error's text, where the Wayland
// connection ends with an error other than a broken or reset connection: the
// compositor rejected a request (a protocol error). The display is still
// there; what was sent to it was wrong.
constexpr const char* WaylandFatalError = "The Wayland connection experienced a fatal error: ";
// The line for a protocol error, with the error's text.
//: %1: the error's text, as the C library or the compositor words it
constexpr const char* ProtocolErrorLine =
    QT_TRANSLATE_NOOP("WindowSystem", "the Wayland compositor ended the connection with an error: %1");
// The warnings of a thread that Qt could not start: it could not be made,
// or the system refused the stack size asked for it. Qt 6.4 goes on without
// the thread, and what waits for it waits for ever.
constexpr const char* ThreadsNotStarted[] = {"QThread::start: Thread creation error",
                                             "QThread::start: Thread stack size error"};

// A line of this file in the user's language.
QString Text(const char* sourceText)
{
    return Translate("WindowSystem", sourceText);
}

TToolkitMessageReading Ends(const QString& why)
{
    TToolkitMessageReading reading;
    reading.CannotGoOn = why;
    return reading;
}

// Whether libwayland has logged a protocol error: the compositor's error
// event, which it logs as "interface@id: error code: text" as it handles it.
std::atomic<bool> ProtocolErrorLogged{false};

void LogWaylandClient(const char* format, va_list arguments)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    if (std::strstr(line, ": error ") != nullptr) {
        ProtocolErrorLogged.store(true);
    }
    // libwayland's own handler writes the line to standard error.
    std::fputs(line, stderr);
}

// Whether libwayland logs a protocol error now or within a moment: the
// thread that read the compositor's error may still be about to handle it
// when another thread, which read the closed connection after it, reports
// the break.
bool WaylandProtocolErrorLogged()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!ProtocolErrorLogged.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ProtocolErrorLogged.load();
}

} // namespace

TToolkitMessageReading ReadToolkitMessage(QtMsgType /*type*/, const QString& message)
{
    if (ReportsTheProgramsOwnChoice(message.toStdString())) {
        TToolkitMessageReading reading;
        reading.OwnChoice = true;
        return reading;
    }
    // Qt 6.4 ends the process with exit(1) where the X11 connection breaks,
    // which runs the exit handlers with Qt still in use and crashed, and
    // with _exit(1) where the Wayland one breaks or the compositor ends it,
    // which skips the program's own shut-down; where a thread it needs does
    // not start, it only warns, and then waits for ever for the thread's
    // work. It tells of each only in its English warning.
    // Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
    if constexpr (QT_VERSION < QT_VERSION_CHECK(7, 0, 0)) {
        for (const char* warning : LostConnectionWarnings) {
            if (message.startsWith(QLatin1String(warning))) {
                // A compositor that rejects a request sends the error and closes
                // the connection; where one of Qt's threads meets the closed
                // connection before the error is handled, libwayland records a
                // broken connection instead. Its log still told of the error.
                if (message.startsWith(QLatin1String("The Wayland")) && WaylandProtocolErrorLogged()) {
                    return Ends(Text(ProtocolErrorLine).arg(QString::fromLocal8Bit(std::strerror(EPROTO))));
                }
                return Ends(Text(QT_TRANSLATE_NOOP("WindowSystem", "the connection to the display was lost")));
            }
        }
        if (message.startsWith(QLatin1String(WaylandFatalError))) {
            return Ends(Text(ProtocolErrorLine)
                            .arg(message.mid(int(std::strlen(WaylandFatalError))).section(QLatin1Char('\n'), 0, 0)));
        }
        if (std::any_of(std::begin(ThreadsNotStarted), std::end(ThreadsNotStarted),
                        [&](const char* warning) { return message.startsWith(QLatin1String(warning)); })) {
            return Ends(Text(QT_TRANSLATE_NOOP("WindowSystem",
                                               "Qt cannot start a thread it needs (out of memory, "
                                               "or at the limit of processes), so the program "
                                               "cannot go on")));
        }
    }
    return {};
}

void WatchWindowSystemLog()
{
    wl_log_set_handler_client(LogWaylandClient);
}

} // namespace tessaval::platform
