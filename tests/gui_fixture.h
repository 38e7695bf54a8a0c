#pragma once

// Brings up the platform (the application object on Qt's offscreen platform)
// once per test program, and shows a fresh main window for each test.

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
        Settle();
    }

    void TearDown() override
    {
        form.reset();
        platform::Application->SetActiveForm(nullptr);
        platform::Application->SetErrorReporter(nullptr);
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
