// Pasting into the memo on a real X server: with nothing on the clipboard or
// the selection, or data that is not text, Ctrl+V, Shift+Insert and a middle
// click change nothing and the program goes on, idle and during a search;
// text that another program holds arrives as plain text, but not during a
// search; a program that holds them and never answers is asked once and
// refused at once after that, until another takes them. Runs under
// on-display.sh x11, where no client owns the clipboard at first, with
// TESSAVAL_SILENT_OWNER naming the x11_silent_owner helper.

#include "gui_fixture.h"
#include "x11_client.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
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

// Makes the change and waits until the toolkit has told of a change of each
// of these stores, as it tells of each before any input that follows it: a
// user copies, then pastes. The tests wait so for every change they make, and
// no change is told of late, after a paste.
bool ChangeAndWaitUntilTold(const std::function<void()>& change, const std::vector<QClipboard::Mode>& modes)
{
    int told[2] = {0, 0};
    const QMetaObject::Connection counting =
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [&](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard || mode == QClipboard::Selection) {
                ++told[mode == QClipboard::Selection ? 1 : 0];
            }
        });
    change();
    const bool all = QTest::qWaitFor(
        [&] {
            return std::all_of(modes.begin(), modes.end(),
                               [&](QClipboard::Mode mode) { return told[mode == QClipboard::Selection ? 1 : 0] > 0; });
        },
        5000);
    QObject::disconnect(counting);
    return all;
}

// Another X client, xclip, that holds data of one X target on the clipboard or
// the primary selection while it lives; the toolkit shows it as a format.
class TOwner {
public:
    TOwner(QClipboard::Mode mode, const QString& target, const QString& format, const QByteArray& data)
        : Mode(mode)
    {
        const bool told = ChangeAndWaitUntilTold(
            [&] {
                Process.start(QStringLiteral("xclip"),
                              {QStringLiteral("-quiet"), QStringLiteral("-selection"), QLatin1String(StoreName(mode)),
                               QStringLiteral("-target"), target});
                Process.waitForStarted(5000);
                Process.write(data);
                Process.closeWriteChannel();
            },
            {mode});
        EXPECT_TRUE(told) << "xclip did not take the " << StoreName(mode) << " (Debian package xclip)";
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
        EXPECT_TRUE(ChangeAndWaitUntilTold(
            [&] {
                Process.kill();
                Process.waitForFinished(5000);
            },
            {Mode}));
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

// The helper x11_silent_owner, which takes the clipboard or the selection,
// or both, and never answers a request for them, as a program that hangs.
class TSilentOwner {
public:
    explicit TSilentOwner(const QStringList& selections)
    {
        const char* helper = std::getenv("TESSAVAL_SILENT_OWNER");
        if (helper == nullptr) {
            ADD_FAILURE() << "TESSAVAL_SILENT_OWNER names no helper";
            return;
        }
        for (const QString& selection : selections) {
            Modes.push_back(selection == QLatin1String("primary") ? QClipboard::Selection : QClipboard::Clipboard);
        }
        QByteArray line;
        EXPECT_TRUE(ChangeAndWaitUntilTold(
            [&] {
                Process.start(QString::fromLocal8Bit(helper), selections);
                Process.waitForReadyRead(5000);
                line = Process.readLine().trimmed();
            },
            Modes));
        EXPECT_TRUE(line.startsWith("owner ")) << "the helper did not take them: " << line.constData();
    }
    TSilentOwner(const TSilentOwner&) = delete;
    TSilentOwner& operator=(const TSilentOwner&) = delete;
    ~TSilentOwner()
    {
        EXPECT_TRUE(ChangeAndWaitUntilTold(
            [&] {
                Process.kill();
                Process.waitForFinished(5000);
            },
            Modes));
    }

    // The requests that reached it since this was last asked. Each request
    // reaches it in the order the X server had them: once a request of the
    // test's own has, every earlier one has.
    int Requests(const char* selection)
    {
        const QByteArray mark = "TESSAVAL_TEST_MARK";
        tessaval::testing::TX11Client client;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(client.Get())).data;
        xcb_convert_selection(client.Get(), screen->root, tessaval::testing::X11Atom(client.Get(), selection),
                              tessaval::testing::X11Atom(client.Get(), mark.constData()), XCB_ATOM_PRIMARY,
                              XCB_CURRENT_TIME);
        xcb_flush(client.Get());
        int requests = 0;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            if (!Process.canReadLine() && !Process.waitForReadyRead(100)) {
                continue;
            }
            while (Process.canReadLine()) {
                const QByteArray line = Process.readLine().trimmed();
                if (line.endsWith(mark)) {
                    return requests;
                }
                requests += line.startsWith("request ") ? 1 : 0;
            }
        }
        ADD_FAILURE() << "the helper did not report the test's own request";
        return requests;
    }

private:
    std::vector<QClipboard::Mode> Modes;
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
        platform::Application->SetErrorReporter([this](const std::string& message) { boxes.push_back(message); });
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
    std::vector<std::string> boxes;
};

const std::string ClipboardUnanswered = "Nothing was pasted: the program that holds the clipboard did not answer. "
                                        "Pasting is refused at once until something else is copied.";
const std::string SelectionUnanswered = "Nothing was pasted: the program that holds the selected text did not "
                                        "answer. Pasting with the middle mouse button is refused at once until "
                                        "other text is selected.";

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

// A program that holds the clipboard and the selection and never answers:
// the first paste from each asks it for the formats once, waits for it
// once and says why nothing came; every later paste from it asks nothing
// and says nothing. The context menu offers no paste from it then.
TEST_F(Paste, AProgramThatNeverAnswersIsAskedOnceAndThenRefusedAtOnce)
{
    TSilentOwner owner({QStringLiteral("clipboard"), QStringLiteral("primary")});
    const QString before = memo->toPlainText();
    struct TCase {
        const TPaste& Paste;
        int Requests;
        std::vector<std::string> Boxes;
    };
    const TPaste& ctrlV = Pastes[0];
    const TPaste& shiftInsert = Pastes[1];
    const TPaste& middleClick = Pastes[2];
    const std::vector<TCase> cases = {
        {ctrlV, 1, {ClipboardUnanswered}},
        {ctrlV, 0, {ClipboardUnanswered}},
        {ctrlV, 0, {ClipboardUnanswered}},
        {shiftInsert, 0, {ClipboardUnanswered}},
        {middleClick, 1, {ClipboardUnanswered, SelectionUnanswered}},
        {middleClick, 0, {ClipboardUnanswered, SelectionUnanswered}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TCase& paste = cases[i];
        SCOPED_TRACE(::testing::Message() << "paste " << i + 1 << ", " << paste.Paste.Name);
        paste.Paste.Press(memo);
        Settle();
        EXPECT_EQ(owner.Requests(paste.Paste.Mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD"), paste.Requests);
        EXPECT_EQ(boxes, paste.Boxes);
        EXPECT_EQ(memo->toPlainText(), before);
    }
    const std::unique_ptr<QMenu> menu(memo->createStandardContextMenu());
    const auto* pasteAction = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(pasteAction, nullptr);
    EXPECT_FALSE(pasteAction->isEnabled());
    EXPECT_EQ(owner.Requests("CLIPBOARD"), 0) << "the context menu asked the program again";
}

// Once another program takes the clipboard, pastes ask again: text from one
// that answers arrives, and one more that never answers is asked once and
// told of once.
TEST_F(Paste, AProgramThatNeverAnsweredIsForgottenWhenTheClipboardChangesHands)
{
    const TPaste& ctrlV = Pastes[0];
    {
        TSilentOwner first({QStringLiteral("clipboard")});
        ctrlV.Press(memo);
        ctrlV.Press(memo);
        Settle();
        EXPECT_EQ(first.Requests("CLIPBOARD"), 1);
        EXPECT_EQ(boxes.size(), 1U);
    }
    const QString text = QStringLiteral("from a program that answers");
    {
        const TOwner answering(QClipboard::Clipboard, QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain"),
                               text.toUtf8());
        memo->moveCursor(QTextCursor::End);
        ctrlV.Press(memo);
        Settle();
        EXPECT_TRUE(memo->toPlainText().endsWith(text)) << "nothing pasted from the program that answers";
    }
    TSilentOwner second({QStringLiteral("clipboard")});
    const QString before = memo->toPlainText();
    ctrlV.Press(memo);
    ctrlV.Press(memo);
    Settle();
    EXPECT_EQ(second.Requests("CLIPBOARD"), 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{ClipboardUnanswered, ClipboardUnanswered}));
    EXPECT_EQ(memo->toPlainText(), before);
}

} // namespace
