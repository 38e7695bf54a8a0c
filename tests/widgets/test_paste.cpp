// Pasting into the memo on a real X server: with nothing on the clipboard or
// the selection, or data that is not text, Ctrl+V, Shift+Insert and a middle
// click change nothing and the program goes on, idle and during a search;
// text that another program holds arrives as plain text, but not during a
// search. Runs under
// on-display.sh x11, where no client owns the clipboard at first.

#include "gui_fixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

using namespace tessaval;
using tessaval::testing::GuiTest;

namespace {

// One way to paste into the memo, and the store it takes the data from.
struct TPaste {
    const char* Name;
    QClipboard::Mode Mode;
    void (*Press)(QWidget* memo);
};

const std::vector<TPaste> Pastes = {
    {"Ctrl+V", QClipboard::Clipboard, [](QWidget* memo) { QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier); }},
    {"Shift+Insert", QClipboard::Clipboard,
     [](QWidget* memo) { QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"middle click", QClipboard::Selection,
     [](QWidget* memo) {
         auto* edit = static_cast<QPlainTextEdit*>(memo);
         QTest::mouseClick(edit->viewport(), Qt::MiddleButton, {}, edit->viewport()->rect().center());
     }},
};

const char* StoreName(QClipboard::Mode mode)
{
    return mode == QClipboard::Selection ? "primary" : "clipboard";
}

// Another X client, xclip, that holds data of one X target on the clipboard or
// the primary selection while it lives; the toolkit shows it as a format.
class TOwner {
public:
    TOwner(QClipboard::Mode mode, const QString& target, const QString& format, const QByteArray& data)
        : Mode(mode)
    {
        Process.start(QStringLiteral("xclip"),
                      {QStringLiteral("-quiet"), QStringLiteral("-selection"), QLatin1String(StoreName(mode)),
                       QStringLiteral("-target"), target});
        if (!Process.waitForStarted(5000)) {
            ADD_FAILURE() << "xclip did not start (Debian package xclip)";
            return;
        }
        Process.write(data);
        Process.closeWriteChannel();
        // Owned once the toolkit sees the type offered.
        QElapsedTimer waited;
        waited.start();
        while (!Offered(format) && waited.elapsed() < 5000) {
            QTest::qWait(20);
        }
        EXPECT_TRUE(Offered(format)) << "xclip did not take the " << StoreName(mode);
    }
    TOwner(const TOwner&) = delete;
    TOwner& operator=(const TOwner&) = delete;
    ~TOwner()
    {
        Process.kill();
        Process.waitForFinished(5000);
        // Forgotten once the toolkit sees no owner.
        QElapsedTimer waited;
        waited.start();
        while (Owned() && waited.elapsed() < 5000) {
            QTest::qWait(20);
        }
    }

private:
    bool Offered(const QString& format) const
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(Mode);
        return data != nullptr && data->formats().contains(format);
    }
    bool Owned() const
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(Mode);
        return data != nullptr && !data->formats().isEmpty();
    }

    QClipboard::Mode Mode;
    QProcess Process;
};

class Paste : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run under on-display.sh x11";
        ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
        memo = form->Memo1;
        memo->setFocus(Qt::MouseFocusReason);
        Settle();
    }

    // Each paste leaves the memo as it was, and the window up.
    void ExpectNothingPasted()
    {
        for (const TPaste& paste : Pastes) {
            SCOPED_TRACE(paste.Name);
            const QString before = memo->toPlainText();
            paste.Press(memo);
            Settle();
            EXPECT_EQ(memo->toPlainText(), before);
            EXPECT_TRUE(form->isVisible());
        }
    }

    // Runs a whole search from the odd-first button. While it lets pending
    // events run, the user clicks into the memo and pastes each way, `times`
    // times in all; returns how often that was.
    int PasteWhileASearchRuns(int times)
    {
        int tries = 0;
        QTimer user;
        user.setInterval(0); // each time the search lets events run, however fast it is
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!form->Searching() || tries >= times) {
                return;
            }
            ++tries;
            memo->setFocus(Qt::MouseFocusReason);
            ExpectNothingPasted();
        });
        user.start();
        QTest::mouseClick(form->OddsFirstBtn, Qt::LeftButton); // returns when the search has returned
        user.stop();
        return tries;
    }

    platform::TMemo* memo = nullptr;
};

TEST_F(Paste, NothingOnTheClipboardOrSelectionPastesNothing)
{
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
        EXPECT_TRUE(data == nullptr || data->formats().isEmpty()) << StoreName(mode) << " has an owner";
    }
    ExpectNothingPasted();
}

TEST_F(Paste, DataThatIsNotTextPastesNothing)
{
    const QString png = QStringLiteral("image/png");
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const TOwner clipboard(QClipboard::Clipboard, png, png, signature);
    const TOwner selection(QClipboard::Selection, png, png, signature);
    ExpectNothingPasted();
}

TEST_F(Paste, TextThatAnotherProgramHoldsArrivesAsPlainText)
{
    for (const TPaste& paste : Pastes) {
        SCOPED_TRACE(paste.Name);
        const QString text = QStringLiteral("<b>pasted</b> by ") + QLatin1String(paste.Name);
        const TOwner owner(paste.Mode, QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain"), text.toUtf8());
        memo->moveCursor(QTextCursor::End);
        const QString before = memo->toPlainText();
        paste.Press(memo);
        Settle();
        EXPECT_EQ(memo->toPlainText().size(), before.size() + text.size());
        EXPECT_TRUE(memo->toPlainText().contains(text)) << "the text did not arrive as it was";
    }
}

// Text that another program holds, pasted each way during a search, changes
// nothing; after the search it pastes again.
TEST_F(Paste, TextPastesNothingDuringASearchAndAgainAfterIt)
{
    const QString text = QStringLiteral("ZZZ from another program");
    const TOwner clipboard(QClipboard::Clipboard, QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain"),
                           text.toUtf8());
    const TOwner selection(QClipboard::Selection, QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain"),
                           text.toUtf8());
    EXPECT_EQ(PasteWhileASearchRuns(2), 2);
    EXPECT_EQ(memo->LineCount(), 1496);
    EXPECT_FALSE(memo->toPlainText().contains(text)) << "text pasted during the search went into the list";
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(memo->toPlainText().endsWith(text)) << "nothing pasted after the search";
}

// With nothing to paste, each way once.
TEST_F(Paste, NothingPastesNothingDuringASearch)
{
    EXPECT_EQ(PasteWhileASearchRuns(3), 3);
    EXPECT_EQ(memo->LineCount(), 1496);
    EXPECT_EQ(form->Label1->text(), "1496 solutions found");
}

} // namespace
