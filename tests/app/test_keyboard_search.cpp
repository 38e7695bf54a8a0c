// One full search started from the keyboard, with keys typed while it runs:
// they land on the board, which they do not change, and never in the memo.

#include "gui_fixture.h"
#include "test_oracles.h"

#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <array>
#include <set>
#include <string>
#include <vector>

using namespace tessaval;
using tessaval::testing::GuiTest;

using tessaval::testing::IsPrime;

namespace {

using TArrangement = std::array<int, 16>; // board positions 1..16 at 0..15

// Whether the board holds 1..16 once each with every two neighbours adding up to a prime.
bool IsSolution(const TArrangement& board)
{
    std::set<int> values(board.begin(), board.end());
    if (values.size() != 16 || *values.begin() != 1 || *values.rbegin() != 16) {
        return false;
    }
    for (int p = 0; p < 16; ++p) {
        const bool right = p % 4 != 3 && !IsPrime(board[p] + board[p + 1]);
        const bool below = p < 12 && !IsPrime(board[p] + board[p + 4]);
        if (right || below) {
            return false;
        }
    }
    return true;
}

// The order in which the odd-first search finds its solutions: by the odd
// numbers on their squares, then by the even numbers on theirs.
std::vector<int> SearchOrder(const TArrangement& board)
{
    std::vector<int> key;
    for (const std::int32_t p : search::OddPositions) {
        key.push_back(board[static_cast<std::size_t>(p - 1)]);
    }
    for (const std::int32_t p : search::EvenPositions) {
        key.push_back(board[static_cast<std::size_t>(p - 1)]);
    }
    return key;
}

TEST_F(GuiTest, KeysTypedDuringASearchStartedWithSpaceGoToTheBoardAndTheFocusComesBack)
{
    QWindow* window = form->windowHandle();
    form->OddsFirstBtn->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->OddsFirstBtn);

    bool memoFocused = false;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged,
                         [&, memo = form->Memo1](QWidget*, QWidget* now) { memoFocused = memoFocused || now == memo; });

    // While the search runs, a user types through the window, which hands
    // each key to the control with the focus.
    int ticks = 0;
    std::set<QWidget*> focusedDuring;
    QTimer typist;
    typist.setInterval(0); // each time the search lets events run, however fast it is
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (!form->Searching()) {
            return;
        }
        ++ticks;
        focusedDuring.insert(QApplication::focusWidget());
        QTest::keyClick(window, Qt::Key_Q);
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Backspace);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_End);
    });
    typist.start();
    QTest::keyClick(window, Qt::Key_Space); // returns when the search has returned
    typist.stop();
    QObject::disconnect(watch);

    EXPECT_GT(ticks, 10);
    EXPECT_EQ(focusedDuring, (std::set<QWidget*>{form->StringGrid1})) << "the focus left the board";
    EXPECT_FALSE(memoFocused) << "the focus went into the memo";
    EXPECT_EQ(QApplication::focusWidget(), form->OddsFirstBtn) << "the focus is back on the pressed button";
    EXPECT_TRUE(form->OddsFirstBtn->isEnabled());

    // The memo holds the 1496 solutions with an odd number in the top-left
    // corner, each once, in the order of the search, and nothing typed.
    ASSERT_EQ(form->Memo1->LineCount(), 1496);
    EXPECT_EQ(form->Memo1->Line(0), "1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15,");
    EXPECT_EQ(form->Memo1->Line(1495), "15, 4, 13, 6, 14, 9, 10, 7, 5, 8, 3, 16, 12, 11, 2, 1,");
    const QRegularExpression format(QStringLiteral("^(?:([0-9]+), ){15}([0-9]+),$"));
    std::vector<int> previous;
    int wrong = 0;
    for (int i = 0; i < 1496 && wrong < 5; ++i) {
        const std::string line = form->Memo1->Line(i);
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
        if (!format.match(QString::fromStdString(line)).hasMatch()) {
            ADD_FAILURE() << "not a solution line";
            ++wrong;
            continue;
        }
        TArrangement board{};
        std::size_t at = 0;
        for (const QString& number : QString::fromStdString(line).split(QStringLiteral(", "))) {
            board[at++] = QString(number).remove(QLatin1Char(',')).toInt();
        }
        const std::vector<int> order = SearchOrder(board);
        const bool valid = IsSolution(board) && board[0] % 2 == 1 && order > previous;
        EXPECT_TRUE(valid) << "not a new solution with an odd number in the top-left corner";
        wrong += valid ? 0 : 1;
        previous = order;
    }
    EXPECT_EQ(form->Label1->text(), "1496 solutions found");
}

} // namespace
