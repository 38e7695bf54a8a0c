// A search through the window on X11: input that the user gives through the
// X server while it runs.

#include "failing_report.h"
#include "gui_fixture.h"
#include "x11_fake_input.h"

#include "app/form1.h"
#include "platform/application.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tessaval;
using tessaval::testing::GuiTest;
using tessaval::testing::TFailingReport;

namespace {

// Input that the user gives through an X server, while a search runs: Qt's own
// connection reads it, so it is handled only if the search lets the event loop
// take it in.
TEST_F(GuiTest, KeysAndClicksThroughTheXServerAreHandledWhileASearchRuns)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "input goes through a server only on X11";
    }
    tessaval::testing::TX11FakeInput server;
    ASSERT_TRUE(server.Usable()) << "no X server with the test extension";
    std::vector<std::string> boxes;
    platform::Application->SetErrorReporter([&](const std::string& message) { boxes.push_back(message); });

    // At the first report Tab goes to the server: from the board, where the
    // search keeps the focus, it moves to the memo. Once that is seen, a click
    // on the board goes to the server; once the focus is back there, the
    // search is ended. Far later reports end it all the same.
    constexpr int Enough = 400;
    constexpr xcb_keysym_t Tab = 0xff09;
    enum class Step { SendTab, AwaitMemo, AwaitBoard, Done } step = Step::SendTab;
    int handledAt = 0;
    const QPoint board =
        form->StringGrid1->mapToGlobal(form->StringGrid1->rect().center()) * form->StringGrid1->devicePixelRatioF();
    const TFailingReport stop(*form, Enough, [&] {
        QWidget* focus = QApplication::focusWidget();
        if (step == Step::SendTab) {
            ASSERT_EQ(focus, form->StringGrid1);
            server.Key(Tab, true);
            server.Key(Tab, false);
            step = Step::AwaitMemo;
        } else if (step == Step::AwaitMemo && focus == form->Memo1) {
            server.MoveTo(board.x(), board.y());
            server.Button(1);
            step = Step::AwaitBoard;
        } else if (step == Step::AwaitBoard && focus == form->StringGrid1) {
            step = Step::Done;
            handledAt = form->Search().Solutions();
            throw std::runtime_error("both handled");
        }
    });
    form->OddsFirstBtn->setFocus();
    QTest::keyClick(form->windowHandle(), Qt::Key_Space); // returns once the search has ended

    EXPECT_NE(step, Step::AwaitMemo) << "the key sent through the server was not handled during the search";
    EXPECT_NE(step, Step::AwaitBoard) << "the click sent through the server was not handled during the search";
    EXPECT_EQ(step, Step::Done);
    EXPECT_EQ(boxes, std::vector<std::string>{step == Step::Done ? "both handled" : TFailingReport::Message});
    std::cout << "[ input ] handled by report " << handledAt << " of the search\n";
    platform::Application->SetErrorReporter(nullptr);
}

} // namespace
