#include "platform/desktop/window_system_faults.h"

#include "platform/desktop/desktop_side.h"
#include "platform/desktop/translation.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace tessaval::platform {

namespace {

std::atomic<bool> Lost{false};
std::mutex SayingWhy;
std::function<void()> LostHandler; // used on the user-interface thread only
Qt::HANDLE UserInterfaceThread = nullptr;
QtMessageHandler PassOn = nullptr;

// A line of this file in the user's language.
QString Text(const char* sourceText)
{
    return Translate("WindowSystem", sourceText);
}

[[noreturn]] void EndWithoutToolkit(const QString& why)
{
    {
        // The first thread to get here says why; one that comes meanwhile
        // (the user-interface thread, about to run the shut-down hooks)
        // waits until the line is out.
        const std::lock_guard<std::mutex> saying(SayingWhy);
        if (!Lost.exchange(true)) {
            std::fprintf(stderr, "tessaval: %s\n", why.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
    if (QThread::currentThreadId() == UserInterfaceThread) {
        if (LostHandler) {
            try {
                LostHandler();
            } catch (...) {
                // The program ends all the same, with the line said.
            }
        }
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // One of Qt's own threads (Wayland reads its connection in threads of its
    // own): the user-interface thread ends the program at its next event, or
    // meets the fault itself. This thread waits rather than return to Qt,
    // for a few seconds at most.
    if (QCoreApplication* application = QCoreApplication::instance(); application != nullptr) {
        QMetaObject::invokeMethod(
            application, [] { EndWithoutToolkit(QString()); }, Qt::QueuedConnection);
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::fflush(nullptr);
    std::_Exit(1);
}

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const TToolkitMessageReading reading = ReadToolkitMessage(type, message);
    if (type == QtWarningMsg && reading.OwnChoice) {
        return;
    }
    if (reading.CannotGoOn) {
        EndWithoutToolkit(*reading.CannotGoOn);
    }
    if (type == QtFatalMsg) {
        //: %1: Qt's own message, in English
        EndWithoutToolkit(Text(QT_TRANSLATE_NOOP("WindowSystem", "Qt cannot go on: %1"))
                              .arg(message.section(QLatin1Char('\n'), 0, 0)));
    }
    if (PassOn != nullptr) {
        PassOn(type, context, message);
    }
}

} // namespace

void SetToolkitLostHandler(std::function<void()> handler)
{
    LostHandler = std::move(handler);
}

bool ToolkitLost()
{
    return Lost.load();
}

TToolkitMessages::TToolkitMessages()
{
    UserInterfaceThread = QThread::currentThreadId();
    PassOn = qInstallMessageHandler(FilterMessage);
    WatchWindowSystemLog();
}

TToolkitMessages::~TToolkitMessages()
{
    qInstallMessageHandler(PassOn);
    PassOn = nullptr;
}

} // namespace tessaval::platform
