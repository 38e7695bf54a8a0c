// The window on Qt's windows platform, driven by the system's own input
// (SendInput), as a user's mouse and keyboard drive it: a click that starts
// a search, Alt+F4 during one, a paste through the system's clipboard that
// the memo refuses with the program's own box; and the scale each monitor
// has, which the process follows.

#include "drop_on.h"
#include "gui_fixture.h"
#include "test_oracles.h"
#include "windows_program_driver.h"

#include "app/form1.h"
#include "platform/application.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/memo_host.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace tessaval;
using tessaval::testing::GuiTest;

namespace {

// Input as the devices give it, queued for the window that has the focus.
class TSystemInput {
public:
    // A left click at a point of the screen, in its pixels.
    TSystemInput& Click(QPoint at)
    {
        tessaval::testing::AppendClick(Inputs, at.x(), at.y());
        return *this;
    }
    TSystemInput& Key(WORD key, bool down)
    {
        Inputs.push_back(tessaval::testing::Key(key, down));
        return *this;
    }
    // A key pressed with another held: Alt+F4, Ctrl+V.
    TSystemInput& Chord(WORD held, WORD key) { return Key(held, true).Key(key, true).Key(key, false).Key(held, false); }
    // All of it at once, one input after the other, before the program reads any.
    void Send()
    {
        const UINT sent = SendInput(UINT(Inputs.size()), Inputs.data(), sizeof(INPUT));
        ASSERT_EQ(sent, Inputs.size()) << "the system took not all of the input";
        Inputs.clear();
    }

private:
    std::vector<INPUT> Inputs;
};

// The centre of a control on the screen, in the screen's pixels.
QPoint OnScreen(const QWidget* control)
{
    return control->mapToGlobal(control->rect().center()) * control->devicePixelRatioF();
}

class WindowsWindow : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        window = reinterpret_cast<HWND>(form->winId());
        // The system's input goes to the foreground window.
        SetForegroundWindow(window);
        ASSERT_TRUE(QTest::qWaitFor([this] { return GetForegroundWindow() == window; }, 5000))
            << "the window did not come to the foreground";
    }

    // Runs the message loop as the program does, until the form is closed
    // or the test ends it; a watchdog ends it where nothing does.
    void RunLoop(int milliseconds = 120000)
    {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the loop did not end";
            platform::Application->Terminate();
        });
        watchdog.start(milliseconds);
        program->Run();
    }

    HWND window = nullptr;
};

TEST_F(WindowsWindow, ARealClickStartsTheSearchAndTheMemoListsEverySolutionExactly)
{
    // Once the search has returned, the loop ends.
    QTimer ended;
    ended.setInterval(0);
    bool searched = false;
    QObject::connect(&ended, &QTimer::timeout, [&] {
        searched = searched || form->Searching();
        if (searched && !form->Searching()) {
            platform::Application->Terminate();
        }
    });
    ended.start();
    TSystemInput().Click(OnScreen(form->OddsFirstBtn)).Send();
    RunLoop();
    EXPECT_TRUE(searched) << "the click started no search";
    ASSERT_EQ(form->Memo1->LineCount(), 1496);
    EXPECT_EQ(form->Memo1->Line(0), "1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15,");
    EXPECT_EQ(form->Memo1->Line(1495), "15, 4, 13, 6, 14, 9, 10, 7, 5, 8, 3, 16, 12, 11, 2, 1,");
    EXPECT_EQ(form->Label1->text(), "1496 solutions found");
    EXPECT_TRUE(form->OddsFirstBtn->isEnabled());
    // Every line a different solution with an odd number in the top left
    // corner, written as the memo writes a board: its numbers row by row,
    // each followed by a comma, with a space between.
    std::set<std::string> lines;
    for (int i = 0; i < form->Memo1->LineCount(); ++i) {
        const std::string line = form->Memo1->Line(i);
        SCOPED_TRACE(line);
        std::vector<int> board;
        std::istringstream numbers(line);
        for (int number = 0; numbers >> number; numbers.ignore(1)) {
            board.push_back(number);
        }
        ASSERT_EQ(board.size(), 16u);
        std::string written;
        for (const int number : board) {
            if (!written.empty()) {
                written += ' ';
            }
            written += std::to_string(number);
            written += ',';
        }
        EXPECT_EQ(line, written);
        std::vector<int> sorted = board;
        std::sort(sorted.begin(), sorted.end());
        for (int n = 1; n <= 16; ++n) {
            ASSERT_EQ(sorted[std::size_t(n - 1)], n) << "not the numbers 1 to 16";
        }
        EXPECT_EQ(board[0] % 2, 1);
        for (int cell = 0; cell < 16; ++cell) {
            if (cell % 4 < 3) {
                EXPECT_TRUE(tessaval::testing::IsPrime(board[std::size_t(cell)] + board[std::size_t(cell + 1)]));
            }
            if (cell < 12) {
                EXPECT_TRUE(tessaval::testing::IsPrime(board[std::size_t(cell)] + board[std::size_t(cell + 4)]));
            }
        }
        lines.insert(line);
    }
    EXPECT_EQ(lines.size(), 1496u) << "a solution is listed twice";
}

// Alt+F4, queued right behind the click, reaches the window while the search
// runs: the window closes, the search stops at the request, and the loop ends.
TEST_F(WindowsWindow, AltF4DuringASearchStopsItAndEndsTheLoop)
{
    TSystemInput().Click(OnScreen(form->EvensFirstBtn)).Chord(VK_MENU, VK_F4).Send();
    RunLoop();
    EXPECT_TRUE(platform::Application->Terminated());
    EXPECT_FALSE(form->isVisible()) << "the window did not close";
    EXPECT_FALSE(form->Searching());
    EXPECT_GT(form->Memo1->LineCount(), 0) << "the search did not start before the close";
    EXPECT_LT(form->Memo1->LineCount(), 1496) << "the search ran to its end: the close came after it";
}

// Text on the system's clipboard, as another program puts it there.
bool PutOnTheClipboard(const std::wstring& text)
{
    if (!OpenClipboard(nullptr)) {
        return false;
    }
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool put = false;
    if (memory != nullptr) {
        std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!put) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return put;
}

// A paste that the memo refuses (a line longer than it takes) shows the
// program's own error box, a window of the system's with the program's name
// for its title; Enter closes it, and the memo is as it was.
TEST_F(WindowsWindow, ARefusedPasteGetsTheProgramsOwnBox)
{
    ASSERT_TRUE(PutOnTheClipboard(std::wstring(platform::TMemo::MaxLineLength + 1, L'x')));
    form->Memo1->setFocus(Qt::MouseFocusReason);
    const QString before = form->Memo1->toPlainText();
    struct TBox {
        QString Title;
        QString Text;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        std::wstring SystemTitle;
        bool Foreground = false;
    } box;
    int polls = 0;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++polls;
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (shown != nullptr && box.Title.isEmpty() && shown->isVisible()) {
            box.Title = shown->windowTitle();
            box.Text = shown->text();
            box.Icon = shown->icon();
            HWND handle = reinterpret_cast<HWND>(shown->winId());
            wchar_t title[256] = {};
            GetWindowTextW(handle, title, 256);
            box.SystemTitle = title;
            box.Foreground = QTest::qWaitFor([&] { return GetForegroundWindow() == handle; }, 5000);
            TSystemInput().Key(VK_RETURN, true).Key(VK_RETURN, false).Send();
        } else if (shown == nullptr && !box.Title.isEmpty()) {
            platform::Application->Terminate();
        } else if (polls > 3000) {
            ADD_FAILURE() << "no box closed within the time allowed";
            if (shown != nullptr) {
                shown->done(0);
            }
            platform::Application->Terminate();
        }
    });
    watch.start();
    TSystemInput().Chord(VK_CONTROL, 'V').Send();
    RunLoop();
    EXPECT_EQ(box.Title, QStringLiteral("Tessaval"));
    EXPECT_EQ(box.SystemTitle, L"Tessaval");
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
    EXPECT_TRUE(box.Text.startsWith("The text was not inserted into the text box: it would make a line of "))
        << box.Text.toStdString();
    EXPECT_TRUE(box.Foreground) << "the box did not take the input";
    EXPECT_TRUE(form->Memo1->toPlainText() == before) << "the refused paste changed the memo";
}

// The memory the Windows desktop tells the memo is left, as a job's limit
// would leave it: a megabyte. What it is, it takes from the desktop's host.
class TMegabyteLeft final : public platform::TMemoHost {
public:
    explicit TMegabyteLeft(platform::TMemoHost& desktop)
        : Desktop(desktop)
    {
    }
    std::size_t AddressSpaceLeft() override { return 1024 * 1024; }
    bool AddressSpaceLimited() override { return Desktop.AddressSpaceLimited(); }
    std::uint32_t SelectionOwner(bool primary) override { return Desktop.SelectionOwner(primary); }
    QString Translate(const char* context, const char* sourceText, int n) override
    {
        return Desktop.Translate(context, sourceText, n);
    }

private:
    platform::TMemoHost& Desktop;
};

// Text dropped that would not fit in the memory left is refused in words for
// Windows, which has no address-space limit to name.
TEST_F(WindowsWindow, TextLargerThanTheMemoryLeftIsRefusedInTheWordsOfTheMemoryLeft)
{
    platform::TMemoHost* desktop = platform::MemoHost();
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->AddressSpaceLimited());
    TMegabyteLeft host(*desktop);
    platform::SetMemoHost(&host);
    std::vector<std::string> boxes;
    platform::Application->SetErrorReporter([&](const std::string& message) { boxes.push_back(message); });
    const QString before = form->Memo1->toPlainText();
    QMimeData dropped;
    dropped.setText(QString(1000000, QLatin1Char('x')).replace(999, 1, QLatin1Char('\n')));
    tessaval::testing::DropOn(form->Memo1->viewport(), QPoint(4, 4), dropped);
    platform::Application->SetErrorReporter(nullptr);
    platform::SetMemoHost(desktop);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^The text was not inserted into the text box: its 1\\D?000\\D?000 "
                                                  "bytes would need about [0-9]+ MiB of memory, but only 1 MiB of "
                                                  "memory is left to the program\\.$"))
                    .match(QString::fromStdString(boxes[0]))
                    .hasMatch())
        << boxes[0];
    EXPECT_TRUE(form->Memo1->toPlainText() == before);
}

// The window at the scale that the system gives it: Qt makes the process
// aware of each monitor's own scale as its windows platform starts
// (per-monitor awareness, version 2; the program sets none of its own), and
// draws the window at its monitor's scale, its layout in logical pixels the
// same. Wine has one scale for every monitor, its LogPixels setting, and
// reports every process aware of each monitor's scale whatever it asks
// for: a registration of its own runs this in a prefix at 144 dpi, and
// TESSAVAL_TEST_DPI names the dpi the test expects.
TEST_F(WindowsWindow, TheWindowIsDrawnAtItsMonitorsScale)
{
    const char* named = std::getenv("TESSAVAL_TEST_DPI");
    const int dpi = named != nullptr ? std::atoi(named) : 96;
    EXPECT_EQ(int(GetDpiForWindow(window)), dpi);
    EXPECT_EQ(form->devicePixelRatioF(), dpi / 96.0);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right - client.left, qRound(form->width() * dpi / 96.0));
    EXPECT_EQ(client.bottom - client.top, qRound(form->height() * dpi / 96.0));
    EXPECT_EQ(form->OddsFirstBtn->geometry(), QRect(560, 16, 201, 25)) << "the layout is not in logical pixels";
}

// The window's Arial measures as Windows's Arial does: the test prefix draws
// it with Liberation Sans, which has its metrics, not with a serif font. The
// board's "Arail", which no system has, falls back as the windows platform
// lets it; the line below says to what.
TEST_F(WindowsWindow, ArialMeasuresAsOnWindows)
{
    const QString sample = QStringLiteral("The object of this puzzle is to arrange the integers 1 through 16");
    const QFont memo = form->Memo1->font();
    QFont sans(QStringLiteral("Liberation Sans"));
    sans.setPointSizeF(memo.pointSizeF());
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPointSizeF(memo.pointSizeF());
    const qreal width = QFontMetricsF(memo).horizontalAdvance(sample);
    EXPECT_EQ(width, QFontMetricsF(sans).horizontalAdvance(sample)) << "Arial is not drawn with Liberation Sans";
    EXPECT_NE(width, QFontMetricsF(serif).horizontalAdvance(sample));
    std::cout << "[ fonts ] window: " << QFontInfo(form->font()).family().toStdString()
              << "; memo: " << QFontInfo(memo).family().toStdString()
              << "; board (\"Arail\"): " << QFontInfo(form->StringGrid1->font()).family().toStdString() << "\n";
}

} // namespace
