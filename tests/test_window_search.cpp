// One full search from a real click on the odd-first button, inside the
// application's own message loop, with a switch to a dark palette and a close
// request while it runs.

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"

#include "platform/screen.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

using namespace tessaval;

namespace {

// Far above the few seconds a search takes, even under the sanitizers.
constexpr int WatchdogMilliseconds = 5 * 60 * 1000;

struct DuringSearch {
    int ticks = 0;
    bool buttonsDisabled = true;
    bool cursorBusy = true;
    bool visibleAfterClose = true;
    bool terminateRecorded = false;
    int linesAtClose = 0;
    QWidget* focusBeforeMemoClick = nullptr;
};

TEST(WindowSearch, AClickRunsTheWholeSearchLiveAndACloseWaitsForIt)
{
    // The program's own start-up; the destructor stops it also when an
    // assertion below ends the test early.
    app::TModuleTable modules(app::ProgramModules());
    app::TProgram program(modules);
    program.Start();
    app::TForm1* form = app::Form1;
    ASSERT_NE(form, nullptr);

    const QPalette light = QApplication::palette();
    const QPalette dark(QColor(0x35, 0x35, 0x35)); // light text on dark grey
    DuringSearch seen;
    QTimer probe;
    probe.setInterval(25);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!form->Searching()) {
            return;
        }
        ++seen.ticks;
        seen.buttonsDisabled =
            seen.buttonsDisabled && !form->OddsFirstBtn->isEnabled() && !form->EvensFirstBtn->isEnabled();
        seen.cursorBusy = seen.cursorBusy && platform::Screen.Cursor() == platform::crHourGlass;
        if (seen.ticks == 2) {
            QApplication::setPalette(dark); // the desktop turns dark
            // The user clicks into the memo; the focus stays there after the search.
            seen.focusBeforeMemoClick = form->focusWidget();
            QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton);
        } else if (seen.ticks == 3) {
            seen.linesAtClose = form->Memo1->LineCount();
            form->close(); // the close box
            seen.terminateRecorded = platform::Application->Terminated();
        } else if (seen.ticks > 3) {
            seen.visibleAfterClose = seen.visibleAfterClose && form->isVisible();
        }
    });
    probe.start();

    // Should the search never get going, the loop still ends and the test fails.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the search did not end within the time allowed";
        platform::Application->Terminate();
    });
    watchdog.start(WatchdogMilliseconds);

    QTimer::singleShot(0, [&] {
        EXPECT_EQ(form->StringGrid1->Cells(3, 3), "16") << "the board is numbered on first display";
        form->Memo1->setFocus();
        QTest::keyClicks(form->Memo1, "typed by the user");
        QTest::mouseClick(form->OddsFirstBtn, Qt::LeftButton);
        if (!platform::Application->Terminated()) {
            // No close was recorded during a search (the checks below say
            // so): end the loop here rather than wait for ever.
            platform::Application->Terminate();
        }
    });
    program.Run(); // returns once the search has returned
    watchdog.stop();

    EXPECT_GT(seen.ticks, 6);
    EXPECT_TRUE(seen.buttonsDisabled);
    EXPECT_TRUE(seen.cursorBusy);
    EXPECT_TRUE(seen.terminateRecorded);
    EXPECT_TRUE(seen.visibleAfterClose) << "the window went before the search returned";
    EXPECT_LT(seen.linesAtClose, 1496);
    EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), dark.color(QPalette::WindowText));
    QApplication::setPalette(light);
    EXPECT_EQ(seen.focusBeforeMemoClick, form->StringGrid1) << "the clicked button hands the focus to the board";
    EXPECT_EQ(form->focusWidget(), form->Memo1) << "the focus left where the user put it";

    ASSERT_EQ(form->Memo1->LineCount(), 1496);
    EXPECT_FALSE(form->Memo1->toPlainText().contains("typed by the user")) << "the search clears the memo";
    EXPECT_EQ(form->Memo1->Line(0), "1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15,");
    EXPECT_EQ(form->Memo1->Line(1495), "15, 4, 13, 6, 14, 9, 10, 7, 5, 8, 3, 16, 12, 11, 2, 1,");
    EXPECT_EQ(form->Label1->text(), "1496 solutions found");
    EXPECT_TRUE(QRegularExpression("^Run time +[0-9]+\\.[0-9] seconds$").match(form->Label2->text()).hasMatch())
        << form->Label2->text().toStdString();
    std::string board;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            board += form->StringGrid1->Cells(c, r) + " ";
        }
    }
    EXPECT_EQ(board, "15 4 13 6 14 9 10 7 5 8 3 16 12 11 2 1 ");
    EXPECT_EQ(form->Search().Solutions(), 1496);
    EXPECT_TRUE(form->OddsFirstBtn->isEnabled());
    EXPECT_TRUE(form->EvensFirstBtn->isEnabled());
    EXPECT_EQ(platform::Screen.Cursor(), platform::crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    program.Stop();
    EXPECT_EQ(platform::Application, nullptr);
}

} // namespace
