// The memo: its scroll bar as lines arrive, what a paste or a drop does to
// its selection, and the longest line a paste or a drop may make.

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

// The memo's bar, which draws its groove in bands of rows, shows the picture
// the style draws in one piece: a plain bar in the same state, painted in the
// same place.
TEST_F(GuiTest, TheMemoScrollBarShowsWhatTheStyleDrawsOfIt)
{
    QScrollBar* bar = form->Memo1->verticalScrollBar();
    form->Memo1->Clear();
    for (int line = 1; line <= 60; ++line) {
        form->Memo1->AddLine("15, 4, 13, 6, 14, 9, 10, 7, 5, 8, 3, 16, 12, 11, 2, 1,");
    }
    Settle();
    ASSERT_GT(bar->maximum(), 0);
    for (const int value : {bar->maximum(), bar->maximum() / 2, 0}) {
        SCOPED_TRACE(value);
        bar->setValue(value);
        QScrollBar plain(Qt::Vertical, bar->parentWidget());
        plain.setGeometry(bar->geometry());
        plain.setRange(bar->minimum(), bar->maximum());
        plain.setPageStep(bar->pageStep());
        plain.setValue(value);
        EXPECT_EQ(bar->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(GuiTest, TheMemoScrollBarOnScreenMatchesAFreshPaintAsLinesArrive)
{
    QScrollBar* bar = form->Memo1->verticalScrollBar();
    form->Memo1->Clear();
    for (int line = 1; line <= 120; ++line) {
        form->Memo1->AddLine("15, 4, 13, 6, 14, 9, 10, 7, 5, 8, 3, 16, 12, 11, 2, 1,");
        QApplication::processEvents();
        if (line % 30 != 0) {
            continue;
        }
        SCOPED_TRACE(line);
        WaitUntilPainted();
        EXPECT_EQ(bar->value(), bar->maximum()) << "the memo follows its last line";
        // What the window shows against the bar painted afresh.
        const QImage onScreen = WindowOnScreen();
        const QImage fresh = bar->grab().toImage();
        const QPoint at = bar->mapTo(form.get(), QPoint(0, 0));
        const qreal ratio = fresh.devicePixelRatio();
        const QImage shown = onScreen.copy(QRect(at * ratio, fresh.size())).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, fresh.convertToFormat(QImage::Format_RGB32));
    }
}

// Data that holds no text, pasted or dropped over a selected part of the
// memo, leaves the memo's text and its selection as they were; text pasted
// or dropped the same way arrives, so each way reaches the memo.
class MemoSelection : public GuiTest {
protected:
    // Selects characters 4 to 20 of the explanation.
    void Select()
    {
        QTextCursor cursor(form->Memo1->document());
        cursor.setPosition(SelectionStart);
        cursor.setPosition(SelectionEnd, QTextCursor::KeepAnchor);
        form->Memo1->setTextCursor(cursor);
        form->Memo1->setFocus(Qt::MouseFocusReason);
    }

    // Drags the data over the memo and drops it there, on the fifth line.
    void Drop(const QMimeData& data)
    {
        const QPoint at = form->Memo1->cursorRect(QTextCursor(form->Memo1->document()->findBlockByNumber(4))).center();
        tessaval::testing::DropOn(form->Memo1->viewport(), at, data);
    }

    // Whether the clipboard gives back what the program puts there; on a
    // Wayland compositor without a seat it cannot.
    static bool ClipboardHolds(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QApplication::processEvents();
        return QGuiApplication::clipboard()->text() == text;
    }

    static constexpr int SelectionStart = 4;
    static constexpr int SelectionEnd = 20;
};

TEST_F(MemoSelection, PastingOrDroppingDataWithoutTextKeepsTheSelection)
{
    struct TData {
        const char* name;
        std::function<QMimeData*()> make;
    };
    const std::vector<TData> noText = {
        {"an image only",
         [] {
             auto* data = new QMimeData;
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::red);
             data->setImageData(image);
             return data;
         }},
        {"no formats at all", [] { return new QMimeData; }},
    };
    struct TWay {
        const char* name;
        bool throughClipboard;
        std::function<void(QWidget* memo)> paste;
    };
    const std::vector<TWay> ways = {
        {"Ctrl+V", true, [](QWidget* memo) { QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", true, [](QWidget* memo) { QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"a drop", false, {}},
    };
    const bool clipboard = ClipboardHolds(QStringLiteral("probe"));
    if (!clipboard) {
        std::printf("(the clipboard keeps nothing here: only the drop is tried)\n");
    }
    const QString before = form->Memo1->toPlainText();
    for (const TWay& way : ways) {
        if (way.throughClipboard && !clipboard) {
            continue;
        }
        for (const TData& data : noText) {
            SCOPED_TRACE(std::string(way.name) + ", " + data.name);
            Select();
            if (way.throughClipboard) {
                QGuiApplication::clipboard()->setMimeData(data.make());
                QApplication::processEvents();
                ASSERT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText());
                way.paste(form->Memo1);
            } else {
                const std::unique_ptr<QMimeData> dropped(data.make());
                Drop(*dropped);
            }
            Settle();
            EXPECT_TRUE(form->Memo1->toPlainText() == before) << "the memo's text changed";
            EXPECT_EQ(form->Memo1->textCursor().anchor(), SelectionStart);
            EXPECT_EQ(form->Memo1->textCursor().position(), SelectionEnd);
        }

        // Text, the same way, does arrive.
        SCOPED_TRACE(std::string(way.name) + ", text");
        Select();
        const QString text = QStringLiteral("pasted");
        if (way.throughClipboard) {
            QGuiApplication::clipboard()->setText(text);
            QApplication::processEvents();
            way.paste(form->Memo1);
        } else {
            QMimeData dropped;
            dropped.setText(text);
            Drop(dropped);
        }
        Settle();
        EXPECT_NE(form->Memo1->toPlainText(), before) << "nothing arrived";
        EXPECT_TRUE(form->Memo1->toPlainText().contains(text));
        form->Memo1->setPlainText(before);
    }
}

// A paste or a drop that would make a line longer than the memo takes is
// refused with the error box and changes nothing; one that makes lines as
// long as that arrives exactly as it was. The line counted is the one the
// text makes with what stays of the line it goes into, before and after
// the selection it replaces; a line feed, a carriage return and a
// paragraph separator each end a line.
TEST_F(MemoSelection, APasteOrDropThatWouldMakeALineTooLongIsRefusedAndOneAtTheLimitArrives)
{
    constexpr int Max = platform::TMemo::MaxLineLength;
    const QString x(Max, QLatin1Char('x'));
    const QString memo = QStringLiteral("abc\ndef");
    struct TCase {
        const char* Name;
        bool Drop; // dropped into an empty memo, else pasted into memo
        int Start; // the selection it replaces
        int End;
        QString Text;
        QString Arrived; // the memo's text after it; empty where refused
    };
    const std::vector<TCase> cases = {
        {"a line at the limit", false, 0, 3, x, x + QStringLiteral("\ndef")},
        {"a line one over it", false, 7, 7, x + QLatin1Char('x'), {}},
        {"after the text before it in its line", false, 3, 3, x.left(Max - 2), {}},
        {"before the text after it in its line", false, 4, 4, x.left(Max - 2), {}},
        {"the rest of both lines of the selection it replaces", false, 1, 5, x.left(Max - 2), {}},
        {"at the limit with the rest of the selection's lines", false, 1, 5, x.left(Max - 3),
         QStringLiteral("a") + x.left(Max - 3) + QStringLiteral("ef")},
        {"lines at the limit ended each way", false, 4, 4,
         x + QStringLiteral("\n") + x + QStringLiteral("\r\n") + x + QStringLiteral("\r") + x
             + QChar::ParagraphSeparator,
         QStringLiteral("abc\n") + x + QStringLiteral("\n") + x + QStringLiteral("\n") + x + QStringLiteral("\n") + x
             + QStringLiteral("\ndef")},
        {"lines at the limit, the last one over", false, 0, 0, x + QStringLiteral("\n") + x + QStringLiteral("xx"), {}},
        {"a dropped line at the limit", true, 0, 0, x, x},
        {"a dropped line one over it", true, 0, 0, x + QLatin1Char('x'), {}},
    };
    std::vector<std::string> boxes;
    platform::Application->SetErrorReporter([&](const std::string& message) { boxes.push_back(message); });
    const bool clipboard = ClipboardHolds(QStringLiteral("probe"));
    for (const TCase& paste : cases) {
        if (!paste.Drop && !clipboard) {
            continue;
        }
        SCOPED_TRACE(paste.Name);
        form->Memo1->setPlainText(paste.Drop ? QString() : memo);
        QTextCursor cursor(form->Memo1->document());
        cursor.setPosition(paste.Start);
        cursor.setPosition(paste.End, QTextCursor::KeepAnchor);
        form->Memo1->setTextCursor(cursor);
        form->Memo1->setFocus(Qt::MouseFocusReason);
        const QString before = form->Memo1->toPlainText();
        boxes.clear();
        if (paste.Drop) {
            QMimeData dropped;
            dropped.setText(paste.Text);
            tessaval::testing::DropOn(form->Memo1->viewport(), QPoint(4, 4), dropped);
        } else {
            QGuiApplication::clipboard()->setText(paste.Text);
            QApplication::processEvents();
            QTest::keyClick(form->Memo1, Qt::Key_V, Qt::ControlModifier);
        }
        Settle();
        if (paste.Arrived.isEmpty()) {
            EXPECT_TRUE(form->Memo1->toPlainText() == before) << "the memo's text changed";
            ASSERT_EQ(boxes.size(), 1U);
            EXPECT_EQ(boxes[0].rfind("The text was not inserted into the text box: it would make a line of ", 0), 0U)
                << boxes[0];
        } else {
            EXPECT_TRUE(form->Memo1->toPlainText() == paste.Arrived) << "the text did not arrive as it was";
            EXPECT_EQ(boxes, std::vector<std::string>{});
        }
    }
}

} // namespace
