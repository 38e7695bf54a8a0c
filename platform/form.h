#pragma once

#include "platform/application.h"

#include <QWidget>

#include <functional>

namespace tessaval::platform {

// A top-level window. It is shown centred on the screen the first time, and
// raises OnActivate when it becomes the application's active form. The
// program has one form, so that happens once, when it is first shown: the
// window system may grant keyboard activation late or never (a bare X server
// has no window manager to grant it), and the board must not wait for that.
// Closing the form asks the application to end; the form stays up until the
// message loop has ended.
class TForm : public QWidget {
public:
    TForm();

    TNotifyEvent OnActivate;

    // Children docked to the bottom edge span the client width and follow
    // that edge when the form is resized.
    void DockBottom(QWidget* child);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CentreOnScreen();
    void LayOutDocked();

    bool ShownBefore = false;
    QWidget* DockedBottom = nullptr;
};

} // namespace tessaval::platform
