// The window from the keyboard and the mouse: the tab order, the keys that
// press a button, clicks on the board and the credit line.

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

TEST_F(GuiTest, TabRunsThroughBoardOddButtonMemoEvenButtonAndBack)
{
    EXPECT_EQ(QApplication::focusWidget(), form->StringGrid1);
    const std::vector<QWidget*> order = {form->OddsFirstBtn, form->Memo1, form->EvensFirstBtn, form->StringGrid1,
                                         form->OddsFirstBtn};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
    // In the memo, Enter starts a new line and Tab moves on.
    form->Memo1->setFocus();
    form->Memo1->moveCursor(QTextCursor::End);
    const int lines = form->Memo1->LineCount();
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    EXPECT_EQ(form->Memo1->LineCount(), lines + 1);
    QTest::keyClick(form->Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->EvensFirstBtn);
    EXPECT_EQ(form->Memo1->LineCount(), lines + 1);
    EXPECT_FALSE(form->Memo1->toPlainText().contains('\t'));
}

TEST_F(GuiTest, SpaceReturnAndEnterPressTheFocusedButtonOnly)
{
    int oddClicks = 0;
    int evenClicks = 0;
    form->OddsFirstBtn->OnClick = [&](platform::TObject* sender) {
        EXPECT_EQ(sender, form->OddsFirstBtn);
        ++oddClicks;
    };
    form->EvensFirstBtn->OnClick = [&](platform::TObject* sender) {
        EXPECT_EQ(sender, form->EvensFirstBtn);
        ++evenClicks;
    };
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        for (platform::TButton* button : {form->OddsFirstBtn, form->EvensFirstBtn}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString() + " on " + button->text().toStdString());
            oddClicks = evenClicks = 0;
            button->setFocus();
            // Through the window, which hands the key to the control with the focus.
            QTest::keyClick(form->windowHandle(), key, modifiers);
            EXPECT_EQ(oddClicks, button == form->OddsFirstBtn ? 1 : 0);
            EXPECT_EQ(evenClicks, button == form->EvensFirstBtn ? 1 : 0);
            EXPECT_FALSE(button->isDown());
        }
    }

    // Elsewhere Return and Enter press no button; in the memo they start a new line.
    oddClicks = evenClicks = 0;
    form->StringGrid1->setFocus();
    QTest::keyClick(form->windowHandle(), Qt::Key_Return);
    form->Memo1->setFocus();
    form->Memo1->moveCursor(QTextCursor::End);
    const int lines = form->Memo1->LineCount();
    QTest::keyClick(form->windowHandle(), Qt::Key_Return);
    QTest::keyClick(form->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->Memo1->LineCount(), lines + 2);
    EXPECT_EQ(oddClicks + evenClicks, 0);

    // A modified Return is no press.
    form->OddsFirstBtn->setFocus();
    QTest::keyClick(form->windowHandle(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(oddClicks, 0);
}

// A button goes down with its key or the mouse and acts only when that comes
// up, on the button; the credit line opens only for a left press and release
// both on it. Input goes through the window, as the user's does.
TEST_F(GuiTest, ButtonsAndTheCreditLineActWhenReleasedOnThemAndOnlyThen)
{
    QWindow* window = form->windowHandle();
    int clicks = 0;
    form->OddsFirstBtn->OnClick = [&](platform::TObject*) { ++clicks; };
    for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        clicks = 0;
        form->OddsFirstBtn->setFocus();
        QTest::keyPress(window, key, modifiers);
        EXPECT_TRUE(form->OddsFirstBtn->isDown());
        EXPECT_EQ(clicks, 0) << "the button acted as the key went down";
        QTest::keyRelease(window, key, modifiers);
        EXPECT_FALSE(form->OddsFirstBtn->isDown());
        EXPECT_EQ(clicks, 1);
    }

    // Where the mouse goes down and comes up, in the window's coordinates.
    const auto at = [&](QWidget* widget, QPoint point = QPoint(-1, -1)) {
        return widget->mapTo(form.get(), point.x() < 0 ? widget->rect().center() : point);
    };
    struct Case {
        const char* name;
        Qt::MouseButton button;
        QPoint press;
        QPoint release;
        int acts; // 1: acts, 0: does not
    };
    const QPoint button = at(form->OddsFirstBtn);
    const QPoint memo = at(form->Memo1);
    const QPoint credit = at(form->StaticText1);
    const QPoint creditEnd = at(form->StaticText1, QPoint(form->StaticText1->width() - 2, 10));
    const std::vector<Case> buttonCases = {
        {"button: left press and release on it", Qt::LeftButton, button, button, 1},
        {"button: pressed on it, released on the memo", Qt::LeftButton, button, memo, 0},
    };
    for (const Case& c : buttonCases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        QTest::mousePress(window, c.button, {}, c.press);
        EXPECT_EQ(clicks, 0) << "the button acted as the mouse went down";
        QTest::mouseMove(window, c.release);
        QTest::mouseRelease(window, c.button, {}, c.release);
        EXPECT_EQ(clicks, c.acts);
    }

    std::vector<std::string> opened;
    platform::SetAddressOpener([&](QWidget*, const std::string& address) { opened.push_back(address); });
    const std::vector<Case> creditCases = {
        {"credit line: left press and release on it", Qt::LeftButton, credit, creditEnd, 1},
        {"credit line: pressed on it, released on the memo", Qt::LeftButton, credit, memo, 0},
        {"credit line: the right button", Qt::RightButton, credit, credit, 0},
    };
    for (const Case& c : creditCases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        QTest::mousePress(window, c.button, {}, c.press);
        EXPECT_TRUE(opened.empty()) << "the address opened as the mouse went down";
        QTest::mouseMove(window, c.release);
        QTest::mouseRelease(window, c.button, {}, c.release);
        EXPECT_EQ(opened.size(), static_cast<std::size_t>(c.acts));
    }
    platform::SetAddressOpener(nullptr);
}

TEST_F(GuiTest, ArrowKeysClicksAndTypingOnTheBoardChangeNothingVisible)
{
    form->StringGrid1->setFocus();
    Settle();
    const QImage before = GridImage();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right}) {
        QTest::keyClick(form->StringGrid1, key);
    }
    QTest::keyClicks(form->StringGrid1, "42");
    QTest::mouseClick(form->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    Settle();
    EXPECT_EQ(GridImage(), before);
    EXPECT_EQ(form->StringGrid1->Cells(2, 2), "11");
}

} // namespace
