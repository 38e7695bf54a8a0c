#pragma once

// Starts the program as its entry does (the real module table, the
// application object, Form1) for each test, shows the main window, and stops
// the program again after the test, also when the test fails.

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tessaval::testing {

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modules = std::make_unique<app::TModuleTable>(app::ProgramModules());
        program = std::make_unique<app::TProgram>(*modules);
        program->Start();
        form = app::Form1;
        ASSERT_NE(form, nullptr);
        platform::Application->ShowMainForm();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        Settle();
    }

    void TearDown() override
    {
        program->Stop();
        program.reset();
        modules.reset();
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
    }

    // What the board shows on screen now.
    QImage GridImage() const { return form->StringGrid1->viewport()->grab().toImage(); }

    std::unique_ptr<app::TModuleTable> modules;
    std::unique_ptr<app::TProgram> program;
    QPointer<app::TForm1> form;
};

} // namespace tessaval::testing
