#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QEventLoop;
class QWidget;

namespace tessaval::platform {

using TObject = QObject;
class TForm;
class TToolkitMessages;
class TWindowSystemFaults;

// An event handler that gets only the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

// Shows a failure's message to the user. The default is an error message box;
// tests replace it so that nothing modal blocks them.
using TErrorReporter = std::function<void(const std::string& message)>;

// The application object: owns the QApplication, the forms that
// CreateForm builds and the message loop. One exists between the platform
// module's start-up and shut-down hooks.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Prepares the application object before any form is created.
    void Initialize();

    // Builds a form of class T, owned by the application. The first form
    // created becomes the main form. The form stays hidden until Run.
    template <class T>
    void CreateForm(T*& reference)
    {
        auto form = std::make_unique<T>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    // Shows the main form and handles events until the application is asked
    // to end (Terminate), then returns.
    void Run();

    // The first half of Run: shows the main form, without entering the loop.
    void ShowMainForm();

    // Handles every event waiting now, then returns.
    void ProcessMessages();

    // Records that the application is to end. The message loop ends once the
    // event being handled returns. Nested work that lets pending messages run
    // (a search) is not interrupted: it looks at Terminated after each such
    // run and ends itself.
    void Terminate();
    bool Terminated() const { return TerminateRequested; }

    // The application's exit step: destroys the forms it owns.
    void DestroyForms();

    TForm* MainForm() const { return Main; }

    // Reports a failure that escaped an event handler; the loop goes on.
    void HandleException(std::exception_ptr failure);
    // Reports that something was not done for want of memory, with the
    // memory kept back for the report freed while it shows.
    void ReportShortOfMemory(const std::string& message);
    // Whether the memory kept back for reporting a failed allocation is there.
    bool HoldsMemoryReserve() const { return Reserve != nullptr; }
    void SetErrorReporter(TErrorReporter reporter);

    // The form that last became the application's active form.
    TForm* ActiveForm() const { return Active; }
    void SetActiveForm(TForm* form) { Active = form; }

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void Report(const std::string& message, bool memoryShort);

    // Watches Qt's messages from before Qt's application is made until it is gone.
    std::unique_ptr<TToolkitMessages> Messages;
    std::unique_ptr<QApplication> Qt;
    std::unique_ptr<TWindowSystemFaults> Faults;
    std::unique_ptr<QEventLoop> Loop;
    std::vector<std::unique_ptr<TForm>> Owned;
    TForm* Main = nullptr;
    TForm* Active = nullptr;
    bool TerminateRequested = false;
    TErrorReporter Reporter;
    // Memory kept back for reporting a failed allocation: freed just before
    // the error box is built, taken again once it is closed. A mapping of its
    // own, so that freeing it gives its address space back for what Qt maps
    // to show the box (a Wayland window's buffers), each time: a block the
    // heap has held once stays in the heap when freed.
    void* Reserve = nullptr;
};

// Set between the platform module's start-up and shut-down hooks.
extern TApplication* Application;

// Runs an event handler of the program. A failure that escapes it ends the
// handler and is reported by the application object here, before it could
// reach Qt's event dispatch, which is not built to pass exceptions on.
template <class F>
void RunHandler(F&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        if (Application != nullptr) {
            Application->HandleException(std::current_exception());
        }
    }
}

// The message of a failure, for reports.
std::string FailureMessage(std::exception_ptr failure);

// The platform module's hooks: create and free the application object.
void PlatformModuleStartup();
void PlatformModuleShutdown();

// What the program does where Qt cannot go on (the connection to the display
// broke, a thread Qt needs could not start, a fatal error of Qt's): the
// handler runs on the user-interface thread, and the process then ends with
// status 1. An empty handler clears it.
void SetToolkitLostHandler(std::function<void()> handler);
// Whether Qt could not go on: the platform's shut-down hook then leaves Qt
// alone.
bool ToolkitLost();

// Reports a failure that ended the program: on standard error, and in a
// message box when the platform had a display up.
void ReportFatalFailure(const std::string& message);

// Replaces the message box of ReportFatalFailure (tests).
void SetFatalFailureBox(TErrorReporter box);

} // namespace tessaval::platform
