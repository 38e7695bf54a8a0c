#pragma once

// Starts the program as its entry does (the real module table, the
// application object, Form1) for each test, on the platform the environment
// names (offscreen, or a test X or Wayland server), shows the main window and
// makes it active, and stops the program again after the test, also when the
// test fails. A test that meets a stuck program fails within seconds
// (hang_watch.h).

#include "hang_watch.h"

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace tessaval::testing {

// Switches the desktop's colour scheme as a platform theme plug-in does while
// programs run (Debian's qt6ct, for one): the scheme becomes the
// application's palette, every widget is told that the theme has changed,
// and the scheme's whole palette is set on every widget, replacing the
// colours a widget was given of its own.
inline void SwitchSchemeAsTheDesktopThemeDoes(const QPalette& scheme)
{
    QGuiApplication::setPalette(scheme);
    for (QWidget* widget : QApplication::allWidgets()) {
        QEvent themeChange(QEvent::ThemeChange);
        QApplication::sendEvent(widget, &themeChange);
        widget->setPalette(scheme);
    }
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modules = std::make_unique<modules::TModuleTable>(app::ProgramModules());
        program = std::make_unique<app::TProgram>(*modules);
        program->Start();
        form = app::Form1;
        ASSERT_NE(form, nullptr);
        platform::Application->ShowMainForm();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        Activate(form.get());
        Settle();
    }

    void TearDown() override
    {
        program->Stop();
        program.reset();
        modules.reset();
    }

    // On Wayland a client cannot activate its window, and the headless
    // compositor has no seat to give it keyboard focus with.
    static bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

    // Makes the window the active one, as the user's click on it would. With
    // no window manager (the X11 test server) nothing does that for a new
    // window: it asks for it itself. On Wayland the application takes it as
    // its active window.
    static void Activate(QWidget* window)
    {
        if (OnWayland()) {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(window);
            QT_WARNING_POP
            ASSERT_TRUE(window->isActiveWindow()) << "the window did not become active";
        } else {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the window did not become active";
        }
    }

    // Handles what is pending, then waits for the window to paint what has
    // changed, which it does with its screen's next frame.
    void Settle() const
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
        WaitUntilPainted();
    }

    // Waits until no change of the window waits for a frame to be painted,
    // and fails the test should one never be painted.
    void WaitUntilPainted() const
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->RepaintWaiting(); }, 2000))
            << "a change of the window was never painted";
    }

    // What the window shows on the screen now. A Wayland client cannot read
    // the screen: there the whole window is painted afresh instead.
    QImage WindowOnScreen() const
    {
        return OnWayland() ? form->grab().toImage()
                           : form->windowHandle()->screen()->grabWindow(form->winId()).toImage();
    }

    // What the board shows on screen now.
    QImage GridImage() const { return form->StringGrid1->viewport()->grab().toImage(); }

    std::unique_ptr<modules::TModuleTable> modules;
    std::unique_ptr<app::TProgram> program;
    QPointer<app::TForm1> form;
};

} // namespace tessaval::testing
