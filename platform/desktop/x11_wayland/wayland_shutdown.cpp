// A shut-down hang in Qt 6.4's Wayland client (the version Debian 12 ships),
// fenced here so that it can go as a whole.
//
// Qt's Wayland client reads the connection in two threads of its own. Each
// time the event loop wakes or sleeps, the main thread prepares a read for the
// first of them, which takes it up in its poll once it runs again. Should
// QApplication be destroyed before that thread has run, it quits with the read
// still pending; the second reader then waits for ever for it, and
// ~QWaylandDisplay for the second reader. On a loaded machine that happened to
// one shut-down in three.
//
// So before QApplication goes, this waits until neither thread is runnable
// (mostly not at all, at times a few milliseconds, never more than two
// seconds): each is then asleep in its poll, or waiting for a read that
// nothing here will prepare any more.
//
// Guard against Qt 6.4: see the README, "Guards against Qt 6.4".

#include "platform/desktop/x11_wayland/wayland_shutdown.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace tessaval::platform {

namespace {

bool WaylandReaderRunnable()
{
#ifdef __linux__
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator task("/proc/self/task", error); !error && task != fs::directory_iterator();
         task.increment(error)) {
        std::string name;
        std::getline(std::ifstream(task->path() / "comm"), name);
        // The thread's name, "WaylandEventThread", cut to the kernel's 15 characters.
        if (name != "WaylandEventThr") {
            continue;
        }
        std::string stat;
        std::getline(std::ifstream(task->path() / "stat"), stat);
        // The state follows the command name, which ends at the last ')'.
        const std::size_t end = stat.rfind(')');
        if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'R') {
            return true;
        }
    }
#endif
    return false;
}

} // namespace

void LetWaylandReadersSettle()
{
    // Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
    if constexpr (QT_VERSION < QT_VERSION_CHECK(7, 0, 0)) {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            return;
        }
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (WaylandReaderRunnable() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }
}

} // namespace tessaval::platform
