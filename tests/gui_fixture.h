#pragma once

// Brings up the platform (the application object, on the platform the
// environment names: offscreen, or a test X or Wayland server) once per test
// program, and shows a fresh, active main window for each test.

#include "app/form1.h"
#include "platform/application.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tessaval::testing {

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (platform::Application == nullptr) {
            platform::PlatformModuleStartup();
            platform::Application->Initialize();
        }
    }

    static void TearDownTestSuite() { platform::PlatformModuleShutdown(); }

    void SetUp() override
    {
        form = std::make_unique<app::TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        Activate(form.get());
        Settle();
    }

    void TearDown() override
    {
        form.reset();
        platform::Application->SetActiveForm(nullptr);
        platform::Application->SetErrorReporter(nullptr);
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

    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
    }

    // What the board shows on screen now.
    QImage GridImage() const { return form->StringGrid1->viewport()->grab().toImage(); }

    std::unique_ptr<app::TForm1> form;
};

} // namespace tessaval::testing
