#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <string>

namespace tessaval::platform {

using TObject = QObject;

// An event handler that gets only the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// Where the widgets report what they could not do: the application object
// installs itself here while it exists (SetFailureSink). Without a sink, a
// report goes nowhere.
class TFailureSink {
public:
    // A failure that escaped an event handler; the handler has ended.
    virtual void HandleException(std::exception_ptr failure) = 0;
    // Something was not done for want of memory; the message says what.
    virtual void ReportShortOfMemory(const std::string& message) = 0;

protected:
    ~TFailureSink() = default;
};

void SetFailureSink(TFailureSink* sink);
TFailureSink* FailureSink();

// Runs an event handler of the program. A failure that escapes it ends the
// handler and goes to the failure sink here, before it could reach Qt's
// event dispatch, which is not built to pass exceptions on.
template <class F>
void RunHandler(F&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        if (TFailureSink* sink = FailureSink(); sink != nullptr) {
            sink->HandleException(std::current_exception());
        }
    }
}

} // namespace tessaval::platform
