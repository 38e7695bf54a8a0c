// How long the window and the program live: shown again, other windows opened
// and closed, the main window closed.

#include "address_space.h"
#include "drop_on.h"
#include "gui_fixture.h"

#include "platform/desktop/display_check.h"
#include "platform/desktop/shell.h"
#include "platform/desktop/x11_wayland/program_environment.h"
#include "platform/widgets/grid_accessible.h"
#include "platform/widgets/screen.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <sys/resource.h>
#include <xcb/xcb.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tessaval;
using tessaval::testing::AddressSpaceInUse;
using tessaval::testing::GuiTest;

namespace {

TEST_F(GuiTest, ShowingTheWindowAgainDoesNotNumberTheBoardAgain)
{
    form->StringGrid1->SetCells(0, 0, "15");
    form->Label1->SetCaption("1496 solutions found");
    form->showMinimized();
    Settle();
    form->showNormal();
    Settle();
    form->hide();
    form->show();
    Settle();
    EXPECT_EQ(form->StringGrid1->Cells(0, 0), "15");
    EXPECT_EQ(form->Label1->text(), "1496 solutions found");
}

// Windows that the toolkit opens on the user's behalf come and go while the
// program runs: the memo's context menu, the application's error box, a tool
// tip. Closing or destroying any of them leaves the program running with its
// main window; only the main window's close ends it. Each test runs the
// application's own message loop, as the program does, so that whatever
// could end it, the loop's end or a close, shows.
class OtherWindows : public GuiTest {
protected:
    // Runs the action in the application's message loop, then lets the loop
    // run on for a moment in which the window system reports what the action
    // did (on X11 the destruction of a window comes back as an event) and the
    // program acts on it. Returns whether the program still ran then, with its
    // main window shown. The loop is ended afterwards either way.
    bool StillRunsAfter(const std::function<void()>& action)
    {
        bool stillRunning = false;
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [&] {
            stillRunning = !platform::Application->Terminated() && form->isVisible();
            platform::Application->Terminate();
        });
        QTimer::singleShot(0, &end, [&] {
            action();
            end.start(500);
        });
        platform::Application->Run();
        return stillRunning;
    }

    // Waits until the window is on the screen, and fails the test otherwise.
    // With closesItself, a window that Qt destroys before it is exposed
    // counts as shown and closed. The window is held through a QPointer, as
    // Qt may destroy it while the wait handles events.
    template <class T>
    static void WaitUntilShown(const QPointer<T>& window, bool closesItself = false)
    {
        ASSERT_FALSE(window.isNull()) << "no window opened";
        const char* name = window->metaObject()->className();
        const bool exposed = QTest::qWaitFor(
            [&] {
                return window.isNull() || (window->windowHandle() != nullptr && window->windowHandle()->isExposed());
            },
            5000);
        EXPECT_TRUE(exposed && (closesItself || !window.isNull())) << name << " never showed";
    }

    // Waits until the window has been destroyed, and fails the test otherwise.
    template <class T>
    static void WaitUntilDestroyed(const QPointer<T>& window)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000)) << "the window was not destroyed";
    }

    // Opens the memo's context menu with a right click on its text, through
    // the window as the user's click comes.
    QPointer<QMenu> OpenContextMenu()
    {
        const QPoint at = form->Memo1->viewport()->mapTo(form.get(), QPoint(40, 10));
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, at);
        QPointer<QMenu> menu;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return !menu.isNull();
            },
            2000));
        return menu; // null: WaitUntilShown fails the test
    }
};

TEST_F(OtherWindows, TheMemosContextMenuClosedLeavesTheProgramRunning)
{
    struct TClosing {
        const char* name;
        std::function<void(QMenu* menu)> close;
    };
    const std::vector<TClosing> closings = {
        {"Escape", [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); }},
        {"a click on the board, outside the menu",
         [&](QMenu*) {
             const QPoint board = form->StringGrid1->mapTo(form.get(), form->StringGrid1->rect().center());
             QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, board);
         }},
        {"destroyed while open", [](QMenu* menu) { delete menu; }},
    };
    const bool stillRuns = StillRunsAfter([&] {
        for (const TClosing& closing : closings) {
            SCOPED_TRACE(closing.name);
            const QPointer<QMenu> menu = OpenContextMenu();
            WaitUntilShown(menu);
            if (menu.isNull()) {
                return;
            }
            closing.close(menu);
            EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isNull() || !menu->isVisible(); }, 2000))
                << "the menu stayed open";
            WaitUntilDestroyed(menu);
            QTest::qWait(200); // for the window system's report of its end
            EXPECT_FALSE(platform::Application->Terminated()) << "closing the context menu ended the program";
        }
    });
    EXPECT_TRUE(stillRuns) << "closing the context menu ended the program";
}

TEST_F(OtherWindows, TheErrorBoxClosedLeavesTheProgramRunning)
{
    bool boxShown = false;
    const bool stillRuns = StillRunsAfter([&] {
        // The box is modal: it is closed from within its own loop.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || !box->windowHandle()->isExposed()) {
                return;
            }
            boxShown = true;
            closer.stop();
            EXPECT_EQ(box->text().toStdString(), "the handler failed");
            QTest::keyClick(box, Qt::Key_Escape);
        });
        closer.start(20);
        QTimer::singleShot(5000, &closer, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box != nullptr) {
                box->reject(); // never shown: closed so that the test ends
            }
        });
        // A failure that escaped a handler, reported by the application's own box.
        platform::Application->HandleException(std::make_exception_ptr(std::runtime_error("the handler failed")));
    });
    EXPECT_TRUE(stillRuns) << "closing the error box ended the program";
    EXPECT_TRUE(boxShown) << "the error box never showed";
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(window), nullptr) << "the box was not destroyed";
    }
}

TEST_F(OtherWindows, AToolTipShownAndHiddenLeavesTheProgramRunning)
{
    const bool stillRuns = StillRunsAfter([&] {
        const QPoint at = form->Memo1->mapToGlobal(QPoint(40, 40));
        QToolTip::showText(at, QStringLiteral("A tip"), form->Memo1);
        QPointer<QWidget> tip;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (window->windowType() == Qt::ToolTip && window->isVisible()) {
                        tip = window;
                    }
                }
                return !tip.isNull();
            },
            2000));
        // On mutter and sway Qt may destroy the tip again before the
        // compositor has shown it: the tip has then been shown and hidden by
        // Qt itself.
        WaitUntilShown(tip, true);
        QToolTip::hideText();
        WaitUntilDestroyed(tip);
    });
    EXPECT_TRUE(stillRuns) << "hiding the tool tip ended the program";
}

// The other side: the main window's close does end the program.
TEST_F(OtherWindows, TheMainWindowClosedEndsTheProgram)
{
    EXPECT_FALSE(StillRunsAfter([&] { form->close(); })) << "closing the main window left the program running";
    EXPECT_TRUE(platform::Application->Terminated());
}

} // namespace
