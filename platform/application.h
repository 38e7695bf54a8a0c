#pragma once

#include "platform/desktop/desktop_identity.h"
#include "platform/widgets/events.h"
#include "platform/widgets/form_owner.h"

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

class TForm;
class TToolkitMessages;
class TWindowSystemGuards;

// Shows a failure's message to the user. The default is an error message box;
// tests replace it so that nothing modal blocks them.
using TErrorReporter = std::function<void(const std::string& message)>;

// The application object: owns the QApplication, the forms that
// CreateForm builds and the message loop. One exists between the platform
// module's start-up and shut-down hooks. The widgets' failure sink and the
// forms' owner while it exists.
class TApplication final : public TFailureSink, public TFormOwner {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Prepares the application object before any form is created.
    void Initialize();
    // The same, and tells the desktop what the program is (see
    // ApplyDesktopIdentity). Where Qt cannot go on (the display lost, say),
    // whereToolkitLost runs before the process ends: the window cannot go,
    // but the program can still shut its modules down. It stays set until
    // the platform's shut-down hook.
    void Initialize(const TDesktopIdentity& identity, std::function<void()> whereToolkitLost);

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
    void HandleException(std::exception_ptr failure) override;
    // Reports that something was not done for want of memory, with the
    // memory kept back for the report freed while it shows.
    void ReportShortOfMemory(const std::string& message) override;
    // Whether the memory kept back for reporting a failed allocation is there.
    bool HoldsMemoryReserve() const { return Reserve != nullptr; }
    void SetErrorReporter(TErrorReporter reporter);

    // The form that last became the application's active form.
    TForm* ActiveForm() const { return Active; }
    void SetActiveForm(TForm* form) { Active = form; }

    // A form shown becomes the active form; the main form closed ends the
    // application (Terminate).
    bool FormShown(TForm& form) override;
    void FormClosed(TForm& form) override;

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void Report(const std::string& message, bool memoryShort);

    // Watches Qt's messages from before Qt's application is made until it is gone.
    std::unique_ptr<TToolkitMessages> Messages;
    std::unique_ptr<QApplication> Qt;
    std::unique_ptr<TWindowSystemGuards> WindowSystemGuards;
    std::unique_ptr<QEventLoop> Loop;
    std::vector<std::unique_ptr<TForm>> Owned;
    TForm* Main = nullptr;
    TForm* Active = nullptr;
    bool TerminateRequested = false;
    TErrorReporter Reporter;
    // Memory kept back for reporting a failed allocation (see
    // TakeMemoryReserve).
    void* Reserve = nullptr;
};

// Set between the platform module's start-up and shut-down hooks.
extern TApplication* Application;

// The message of a failure, for reports.
std::string FailureMessage(std::exception_ptr failure);

// The platform module's hooks: create and free the application object.
void PlatformModuleStartup();
void PlatformModuleShutdown();

// Reports a failure that ended the program: on standard error, and in a
// message box when the platform had a display up.
void ReportFatalFailure(const std::string& message);

// Replaces the message box of ReportFatalFailure (tests).
void SetFatalFailureBox(TErrorReporter box);

} // namespace tessaval::platform
