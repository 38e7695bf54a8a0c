// One full search from a real click on the odd-first button, inside the
// application's own message loop: what the screen shows before the first
// solution, and a switch of the desktop's colour scheme while it runs;
// searches ended early by a failing report, and input sent through the X
// server while a search runs.

#include "drop_on.h"
#include "failing_report.h"
#include "gui_fixture.h"

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"
#include "platform/widgets/grid_accessible.h"
#include "platform/widgets/screen.h"

#include <QAccessible>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tessaval;
using tessaval::testing::GuiTest;
using tessaval::testing::TFailingReport;

namespace {

// Far above the few seconds a search takes, even under the sanitizers.
constexpr int WatchdogMilliseconds = 5 * 60 * 1000;

// What a probe saw each time the search let events run: the times it ran,
// and the solutions found when the user's steps were taken (0: not taken).
struct DuringSearch {
    int ticks = 0;
    bool buttonsDisabled = true;
    bool cursorBusy = true;
    QWidget* focusBeforeMemoClick = nullptr;
    int switchedAndClickedAt = 0;
    int typedAt = 0;
};

// What the screen shows now; null where a client cannot read it (Wayland).
QImage OnScreen(QWidget* window)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return {};
    }
    return window->windowHandle()
        ->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The search's start as the screen shows it when the first solution's report
// begins, before that report lets any event run: the start was painted at
// once, the controls it changed and nothing else, and no event was handled.
struct AtFirstReport {
    bool seen = false;
    int cellsPainted = 0;      // board cells painted since the press
    bool eventHandled = false; // a zero timer started just before the press ran
    QRect labelsBefore;        // where the two labels' texts showed before the press
};

void ExpectTheStartOnScreen(app::TForm1& form, const AtFirstReport& start)
{
    EXPECT_EQ(start.cellsPainted, 0) << "the board's cells were painted";
    EXPECT_FALSE(start.eventHandled) << "a pending event was handled";
    EXPECT_EQ(form.Label1->text(), "0 solutions");
    const QImage screen = OnScreen(&form);
    if (screen.isNull()) {
        return;
    }
    const qreal ratio = screen.devicePixelRatio();
    const auto shown = [&](const QRect& area) {
        return screen.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    };
    const auto fresh = [&](const QRect& area) {
        return form.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The labels read "0 solutions" and "Run time: 0.0", where the longer
    // texts before them showed too; the buttons are greyed.
    const QRect labels = start.labelsBefore | form.Label1->geometry() | form.Label2->geometry();
    EXPECT_EQ(shown(labels), fresh(labels)) << "the labels show their old texts";
    for (const QWidget* button : {form.OddsFirstBtn, form.EvensFirstBtn}) {
        EXPECT_EQ(shown(button->geometry()), fresh(button->geometry())) << "a button is not shown greyed";
    }
    // The focus, moved from the pressed button onto the board, shows there.
    EXPECT_TRUE(form.StringGrid1->hasFocus());
    for (const QRect& ring : form.StringGrid1->FocusFrameArea()) {
        EXPECT_EQ(shown(ring), fresh(ring)) << "the board's focus frame is not on the screen";
    }
    // The memo shows nothing but its pale yellow below its first row: the
    // explanation is gone, and the first line is not yet drawn. (The first
    // row may hold the text cursor, where the memo had the focus before.)
    const QWidget* viewport = form.Memo1->viewport();
    const QImage memo = shown(QRect(viewport->mapTo(&form, QPoint(0, 0)), viewport->size()));
    const int belowFirstRow = int(std::ceil(form.Memo1->cursorRect().bottom() * ratio)) + 1;
    int ink = 0;
    for (int y = belowFirstRow; y < memo.height(); ++y) {
        for (int x = 0; x < memo.width(); ++x) {
            ink += memo.pixelColor(x, y) != QColor(255, 255, 221) ? 1 : 0;
        }
    }
    EXPECT_EQ(ink, 0) << "the memo still shows text";
}

TEST(WindowSearch, AClickRunsTheWholeSearchLive)
{
    // The program's own start-up; the destructor stops it also when an
    // assertion below ends the test early.
    modules::TModuleTable modules(app::ProgramModules());
    app::TProgram program(modules);
    program.Start();
    app::TForm1* form = app::Form1;
    ASSERT_NE(form, nullptr);

    const QPalette light = QApplication::palette();
    const QPalette dark(QColor(0x35, 0x35, 0x35)); // light text on dark grey
    DuringSearch seen;

    AtFirstReport start;
    const platform::TDrawCellEvent drawCell = form->StringGrid1->OnDrawCell;
    form->StringGrid1->OnDrawCell = [&](platform::TObject* sender, std::int32_t col, std::int32_t row,
                                        const platform::TRect& rect, platform::TGridDrawState state) {
        ++start.cellsPainted;
        drawCell(sender, col, row, rect, state);
    };
    // The first report adds its memo line before it handles any event.
    QObject::connect(form->Memo1, &QPlainTextEdit::textChanged, [&] {
        if (form->Searching() && !start.seen && form->Memo1->LineCount() > 0) {
            start.seen = true;
            ExpectTheStartOnScreen(*form, start);
        }
    });
    // Each time the search lets events run, however fast it is.
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!form->Searching()) {
            return;
        }
        ++seen.ticks;
        seen.buttonsDisabled =
            seen.buttonsDisabled && !form->OddsFirstBtn->isEnabled() && !form->EvensFirstBtn->isEnabled();
        seen.cursorBusy = seen.cursorBusy && platform::Screen.Cursor() == platform::crHourGlass;
        if (seen.ticks == 2) {
            tessaval::testing::SwitchSchemeAsTheDesktopThemeDoes(dark); // the desktop turns dark
            // The user clicks into the memo; the focus stays there after the search.
            seen.focusBeforeMemoClick = form->focusWidget();
            QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton);
            seen.switchedAndClickedAt = form->Search().Solutions();
        } else if (seen.ticks == 3) {
            QTest::keyClicks(form->Memo1, "ZZZ"); // and types, which changes nothing
            seen.typedAt = form->Search().Solutions();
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
        // Active, as the user's click makes it: the focus moves, and its
        // moves mark controls, the board among them, for repainting.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        form->Memo1->setFocus();
        QTest::keyClicks(form->Memo1, "typed by the user");
        QApplication::processEvents();
        start.labelsBefore = form->Label1->geometry() | form->Label2->geometry();
        // As the button comes up, just before it clicks: a board cell and a
        // zero timer wait for the next handling of events.
        QObject::connect(form->OddsFirstBtn, &QPushButton::released, [&] {
            start.cellsPainted = 0;
            form->StringGrid1->SetCells(3, 3, "16");
            QTimer::singleShot(0, [&] { start.eventHandled = true; });
        });
        QTest::mouseClick(form->OddsFirstBtn, Qt::LeftButton);
        // Before any event is handled, the screen shows what the last report
        // wrote: the board, the memo and both labels as painted afresh.
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            const QImage screen = form->windowHandle()->screen()->grabWindow(form->winId()).toImage();
            for (QWidget* control : {static_cast<QWidget*>(form->StringGrid1), static_cast<QWidget*>(form->Memo1),
                                     static_cast<QWidget*>(form->Label1), static_cast<QWidget*>(form->Label2)}) {
                const QImage fresh = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QRect area(control->mapTo(form, QPoint(0, 0)) * fresh.devicePixelRatio(), fresh.size());
                EXPECT_EQ(screen.copy(area).convertToFormat(QImage::Format_RGB32), fresh)
                    << control->metaObject()->className() << " is not on the screen as the search left it";
            }
        }
        platform::Application->Terminate();
    });
    program.Run(); // returns once the search has returned
    watchdog.stop();

    EXPECT_TRUE(start.seen);
    form->StringGrid1->OnDrawCell = drawCell;
    // Events were handled during the search, and the user's steps were
    // taken in it.
    EXPECT_GT(seen.switchedAndClickedAt, 0) << "the scheme switch and the click into the memo were not made";
    EXPECT_GT(seen.typedAt, 0) << "the typing was not done";
    EXPECT_TRUE(seen.buttonsDisabled);
    EXPECT_TRUE(seen.cursorBusy);
    EXPECT_EQ(form->Label1->palette().color(QPalette::WindowText), dark.color(QPalette::WindowText));
    // The memo and the credit line kept their own colours through the switch.
    EXPECT_EQ(form->Memo1->viewport()->palette().color(QPalette::Base), QColor(255, 255, 221));
    EXPECT_EQ(form->Memo1->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(form->StaticText1->palette().color(form->StaticText1->foregroundRole()), dark.color(QPalette::Link));
    tessaval::testing::SwitchSchemeAsTheDesktopThemeDoes(light);
    EXPECT_EQ(seen.focusBeforeMemoClick, form->StringGrid1) << "the clicked button hands the focus to the board";
    EXPECT_EQ(form->focusWidget(), form->Memo1) << "the focus left where the user put it";

    ASSERT_EQ(form->Memo1->LineCount(), 1496);
    EXPECT_FALSE(form->Memo1->toPlainText().contains("typed by the user")) << "the search clears the memo";
    EXPECT_FALSE(form->Memo1->toPlainText().contains("ZZZ")) << "typing during the search changed the memo";
    EXPECT_FALSE(form->Memo1->isReadOnly()) << "the memo takes no edits after the search";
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

// The seconds in a run-time text, or a negative number where it is not one.
double RunTimeSeconds(const QString& text)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Run time +([0-9]+\\.[0-9]) seconds$")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
}

// A search ended early by a failing report, started from each button by a key
// and by the mouse: the failure is shown, and the window is as after any
// search: both buttons work again, the focus is back on the pressed button,
// the cursor is normal and the run time is no longer than the search took.
TEST_F(GuiTest, ASearchEndedByAFailingReportGivesBackTheButtonsTheFocusAndTheCursor)
{
    std::vector<std::string> boxes;
    platform::Application->SetErrorReporter([&](const std::string& message) { boxes.push_back(message); });
    struct Case {
        const char* name;
        platform::TButton* button;
        bool byKey; // Space on the focused button; otherwise a mouse click
        const char* firstLine;
    };
    const Case cases[] = {
        {"odd-first, Space", form->OddsFirstBtn, true, "1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15,"},
        {"even-first, the mouse", form->EvensFirstBtn, false, "16, 1, 6, 7, 3, 2, 11, 12, 10, 9, 8, 5, 13, 4, 15, 14,"},
    };
    const auto press = [&](const Case& c) {
        if (c.byKey) {
            c.button->setFocus();
            QTest::keyClick(form->windowHandle(), Qt::Key_Space);
        } else {
            QTest::mouseClick(c.button, Qt::LeftButton);
        }
    };
    constexpr int StopAt = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        bool buttonsOffDuring = true;
        const TFailingReport stop(*form, StopAt, [&] {
            buttonsOffDuring =
                buttonsOffDuring && !form->OddsFirstBtn->isEnabled() && !form->EvensFirstBtn->isEnabled();
        });
        const auto started = std::chrono::steady_clock::now();
        press(c); // returns once the search has ended
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

        EXPECT_FALSE(form->Searching());
        EXPECT_EQ(boxes, std::vector<std::string>{TFailingReport::Message});
        EXPECT_EQ(form->Search().Solutions(), StopAt);
        ASSERT_EQ(form->Memo1->LineCount(), StopAt - 1);
        EXPECT_EQ(form->Memo1->Line(0), c.firstLine);
        EXPECT_TRUE(buttonsOffDuring) << "a button was enabled during the search";
        EXPECT_TRUE(form->OddsFirstBtn->isEnabled());
        EXPECT_TRUE(form->EvensFirstBtn->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), c.button) << "the focus is not back on the pressed button";
        EXPECT_EQ(platform::Screen.Cursor(), platform::crDefault);
        // The clock in seconds: the run time at the last report is within the
        // time the whole press took.
        const double shown = RunTimeSeconds(form->Label2->text());
        EXPECT_GE(shown, 0.0) << form->Label2->text().toStdString();
        EXPECT_LE(shown, took + 0.05) << form->Label2->text().toStdString();

        // The button works again: a second press runs a search from the start.
        boxes.clear();
        press(c);
        EXPECT_EQ(boxes, std::vector<std::string>{TFailingReport::Message}) << "the second press ran no search";
        EXPECT_EQ(form->Memo1->LineCount(), StopAt - 1);
        EXPECT_EQ(QApplication::focusWidget(), c.button);
    }
    platform::Application->SetErrorReporter(nullptr);
}

// During a search the user clicks into the memo and tries to change the
// solution list every way there is, one way at a time while the search lets
// events run: none changes it. Selecting with the mouse and the keys,
// copying and scrolling work all the while. Once the search has ended (here
// by a failing report) the memo takes edits again.
TEST_F(GuiTest, DuringASearchTheMemoTakesNoEditsButSelectsCopiesAndScrolls)
{
    std::vector<std::string> boxes;
    platform::Application->SetErrorReporter([&](const std::string& message) { boxes.push_back(message); });
    platform::TMemo* memo = form->Memo1;
    QWidget* viewport = memo->viewport();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto accessibleReadOnly = [memo] { return QAccessible::queryAccessibleInterface(memo)->state().readOnly; };
    const auto drop = [viewport](const QString& text) {
        QMimeData data;
        data.setText(text);
        tessaval::testing::DropOn(viewport, viewport->rect().center(), data);
    };
    struct Edit {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Edit> edits = {
        {"typing", [&] { QTest::keyClicks(memo, "ZZZ"); }},
        {"Return, Backspace and Delete",
         [&] {
             for (Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete}) {
                 QTest::keyClick(memo, key);
             }
         }},
        {"Ctrl+V", [&] { QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [&] { QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"a drop", [&] { drop(QStringLiteral("DROPPED")); }},
        {"Ctrl+A, Ctrl+X",
         [&] {
             QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
         }},
        {"Ctrl+Z", [&] { QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier); }},
    };
    const QString pasted = QStringLiteral("PASTED");
    clipboard->setText(pasted);

    // One step each time the search lets events run, once enough lines are
    // in to scroll, however fast the search finds them.
    constexpr int Lines = 60;
    std::size_t step = 0;
    bool done = false;
    std::vector<std::string> changedBy;
    bool readOnlySeen = true;
    bool mouseSelects = false;
    QString keysCopied;
    int scrolledFromTop = -1;
    const auto checkUnchanged = [&](const char* by) {
        // Every report adds one line of 54 characters; nothing else is there.
        const QString text = memo->toPlainText();
        bool whole = memo->LineCount() == form->Search().Solutions();
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            whole = whole && line.size() == 54;
        }
        if (!whole) {
            changedBy.emplace_back(by);
        }
    };
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!form->Searching() || done || form->Search().Solutions() < Lines) {
            return;
        }
        readOnlySeen = readOnlySeen && accessibleReadOnly();
        if (step == 0) {
            // The user clicks into the memo, which takes the focus from the board.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, 20));
            EXPECT_EQ(QApplication::focusWidget(), memo);
        } else if (step <= edits.size()) {
            edits[step - 1].act();
            checkUnchanged(edits[step - 1].name);
        } else if (step == edits.size() + 1) {
            memo->moveCursor(QTextCursor::End);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, 8));
            mouseSelects = memo->textCursor().hasSelection();
        } else if (step == edits.size() + 2) {
            QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
            QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
            keysCopied = clipboard->text();
        } else if (step == edits.size() + 3) {
            QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
            const int top = memo->verticalScrollBar()->value();
            QTest::keyClick(memo, Qt::Key_PageDown);
            scrolledFromTop = memo->verticalScrollBar()->value() - top;
            checkUnchanged("selecting, copying and scrolling");
            done = true;
        }
        ++step;
    });
    user.start();
    // The search is ended once the steps are done.
    platform::SetAccessibleEventSink([&](QAccessibleEvent&) {
        if (done) {
            throw std::runtime_error("done");
        }
    });
    QTest::mouseClick(form->OddsFirstBtn, Qt::LeftButton); // returns once the search has ended
    platform::SetAccessibleEventSink(nullptr);
    user.stop();

    ASSERT_TRUE(done) << "the search ended before the user was done";
    EXPECT_EQ(boxes, std::vector<std::string>{"done"});
    EXPECT_EQ(changedBy, std::vector<std::string>{}) << "the solution list was changed";
    EXPECT_FALSE(memo->toPlainText().contains(QLatin1String("ZZZ")));
    EXPECT_TRUE(readOnlySeen) << "assistive technology saw an editable memo during the search";
    EXPECT_TRUE(mouseSelects) << "a double click selected nothing";
    EXPECT_EQ(keysCopied.toStdString(), form->Memo1->Line(0)) << "the keys did not select and copy the first line";
    EXPECT_GT(scrolledFromTop, 0) << "Page Down did not scroll";

    // Editable again after the search, with the text cursor at the end.
    EXPECT_FALSE(accessibleReadOnly());
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "ZZZ");
    clipboard->setText(pasted);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    drop(QStringLiteral("DROPPED"));
    EXPECT_TRUE(memo->toPlainText().contains(QLatin1String("ZZZPASTED")))
        << "typing or pasting failed after the search";
    EXPECT_TRUE(memo->toPlainText().contains(QLatin1String("DROPPED"))) << "a drop failed after the search";
    platform::Application->SetErrorReporter(nullptr);
}

// The end of a search through the window, reached in milliseconds by
// starting the odd-first search at its last solution's odd arrangement: the
// board's cells hold the last solution, the screen shows them as the board
// paints them, and the search's Board holds the last arrangement examined.
TEST_F(GuiTest, ASearchEndsWithTheBoardShowingTheLastSolution)
{
    search::TGridSearch search(*form);
    search.SearchGridsFrom(search::OddPositions, search::EvenPositions, {15, 13, 9, 7, 5, 3, 11, 1});
    form->PaintChanges();
    WaitUntilPainted();

    std::string board;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            board += form->StringGrid1->Cells(c, r) + " ";
        }
    }
    EXPECT_EQ(board, "15 4 13 6 14 9 10 7 5 8 3 16 12 11 2 1 ");
    EXPECT_EQ(form->Memo1->Line(form->Memo1->LineCount() - 1),
              "15, 4, 13, 6, 14, 9, 10, 7, 5, 8, 3, 16, 12, 11, 2, 1,");
    EXPECT_EQ(search.CurrentBoard(), (search::TBoard{0, 15, 16, 13, 14, 12, 11, 10, 9, 7, 8, 5, 6, 4, 3, 2, 1}));

    const QImage screen = OnScreen(form.get());
    if (screen.isNull()) {
        return; // a Wayland client cannot read the screen
    }
    QWidget* viewport = form->StringGrid1->viewport();
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = viewport->mapTo(form.get(), QPoint(0, 0)) * fresh.devicePixelRatio();
    EXPECT_EQ(screen.copy(QRect(at, fresh.size())).convertToFormat(QImage::Format_RGB32), fresh)
        << "the screen does not show the board as it paints itself";
}

} // namespace
