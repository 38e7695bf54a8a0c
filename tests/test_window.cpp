#include "address_space.h"
#include "drop_on.h"
#include "gui_fixture.h"

#include "platform/display_check.h"
#include "platform/grid_accessible.h"
#include "platform/screen.h"
#include "platform/shell.h"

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

struct Expected {
    const char* name;
    QWidget* widget;
    QRect geometry; // labels: position only, they size themselves to their text
    const char* family;
    int pixelSize;
    bool bold;
    bool underline;
    QColor text;
    Qt::FocusPolicy focus;
};

TEST_F(GuiTest, LayoutMatchesTheDesign)
{
    EXPECT_EQ(form->windowTitle(), "Tessaval");
    EXPECT_EQ(form->size(), QSize(784, 534));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame, title bar included, is centred on the screen's work area.
    // A Wayland client cannot place its window: the compositor does, and what
    // Qt reports of the position there (0, 0 for a window that shares its
    // buffers through shared memory) is no place on the screen.
    if (!OnWayland()) {
        EXPECT_NEAR(form->frameGeometry().center().x(), screen.center().x(), 1) << "centred when first shown";
        EXPECT_NEAR(form->frameGeometry().center().y(), screen.center().y(), 1) << "centred when first shown";
    }

    const QColor black(0, 0, 0);
    const std::vector<Expected> table = {
        {"Label1", form->Label1, QRect(560, 312, 0, 0), "Arial", 11, false, false, black, Qt::NoFocus},
        {"Label2", form->Label2, QRect(560, 336, 0, 0), "Arial", 11, false, false, black, Qt::NoFocus},
        {"StringGrid1", form->StringGrid1, QRect(560, 96, 201, 201), "Arail", 19, true, false, black, Qt::StrongFocus},
        {"OddsFirstBtn", form->OddsFirstBtn, QRect(560, 16, 201, 25), "Arial", 11, false, false, black,
         Qt::StrongFocus},
        {"Memo1", form->Memo1, QRect(16, 16, 513, 457), "Arial", 16, false, false, black, Qt::StrongFocus},
        {"EvensFirstBtn", form->EvensFirstBtn, QRect(560, 56, 201, 25), "Arial", 11, false, false, black,
         Qt::StrongFocus},
        {"StaticText1", form->StaticText1, QRect(0, 514, 784, 20), "Arial", 13, true, true, QColor(0, 0, 255),
         Qt::NoFocus},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        if (e.geometry.width() == 0) {
            EXPECT_EQ(e.widget->pos(), e.geometry.topLeft());
            EXPECT_EQ(e.widget->size(), e.widget->sizeHint()) << "a label sizes itself to its text";
        } else {
            EXPECT_EQ(e.widget->geometry(), e.geometry);
        }
        EXPECT_EQ(e.widget->font().family(), e.family);
        EXPECT_EQ(e.widget->font().pixelSize(), e.pixelSize);
        EXPECT_EQ(e.widget->font().bold(), e.bold);
        EXPECT_EQ(e.widget->font().underline(), e.underline);
        EXPECT_EQ(e.widget->palette().color(QPalette::WindowText), e.text);
        EXPECT_EQ(e.widget->focusPolicy(), e.focus);
    }

    EXPECT_EQ(form->Label1->text(), "0 Solutions found");
    EXPECT_EQ(form->Label2->text(), "Run time: 0.0 seconds");
    EXPECT_EQ(form->OddsFirstBtn->text(), "Search with Odd in top left corner");
    EXPECT_EQ(form->EvensFirstBtn->text(), "Search with Even in top left corner");
    EXPECT_EQ(form->StaticText1->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(form->StaticText1->cursor().shape(), Qt::PointingHandCursor);

    // The memo: pale yellow, word wrap, a vertical scroll bar, editable.
    EXPECT_EQ(form->Memo1->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xDD));
    EXPECT_EQ(form->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(form->Memo1->isReadOnly());

    // The board: 4 x 4 cells of 48 with one-pixel lines fit inside, no scroll bars.
    EXPECT_EQ(form->StringGrid1->ColCount(), 4);
    EXPECT_EQ(form->StringGrid1->RowCount(), 4);
    EXPECT_EQ(form->StringGrid1->CellRect(3, 3), (platform::TRect{147, 147, 195, 195}));
    EXPECT_GE(form->StringGrid1->viewport()->width(), 4 * 49);
    EXPECT_GE(form->StringGrid1->viewport()->height(), 4 * 49);
    EXPECT_FALSE(form->StringGrid1->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->StringGrid1->verticalScrollBar()->isVisible());
}

TEST_F(GuiTest, TheExplanationReadsWordForWordInItsFourParagraphs)
{
    // What the memo shows, line by line, against the text as it is to be
    // read: a changed word or figure in any line fails here.
    const std::vector<std::string> expected = {
        "The object of this puzzle is to arrange the integers 1 through 16 into a ",
        "4x4 grid so that the sum of any two cells horizontally or vertically is ",
        "prime.",
        "",
        "There are 2992 solutions which can be generated by the two buttons ",
        "at right (1496 each).  Since the only even prime  is 2 and the sum of ",
        "any two cells is at least 3, each of the prime sums must be odd. ",
        "The sum of two odd or of two even numbers is even, so every ",
        "number needs neighbours of the opposite parity.  A row that ",
        "reads odd, even, odd, even must lie beside a row that reads ",
        "even, odd, even, odd.  The grid is thus coloured like a ",
        "checkerboard: the numbers of one parity stand on the squares ",
        "of one colour, and the numbers of the other parity on the ",
        "squares of the other colour.",
        "",
        "The first button permutes the 8 odd numbers over the squares ",
        "set aside for odd numbers and, for each such arrangement, ",
        "permutes the 8 even numbers over the squares set aside for even ",
        "numbers, testing the sums of neighbouring pairs for primes.  The ",
        "second button swaps odd and even.  Counting rotations and ",
        "reflections as the same, there are 8 times fewer distinct solutions.",
        "",
        "This puzzle is a classic of recreational mathematics, handed ",
        "down through collections of number puzzles.",
    };
    ASSERT_EQ(form->Memo1->document()->blockCount(), static_cast<int>(expected.size()));
    QTextBlock block = form->Memo1->document()->begin();
    for (std::size_t line = 0; line < expected.size(); ++line, block = block.next()) {
        EXPECT_EQ(block.text().toStdString(), expected[line]) << "line " << line + 1;
    }
}

// The text painted by hand with its top-left corner at (dx, dy) in the cell, in
// the font's face and the ink colour on the background, on a surface of the
// image's size and pixel ratio.
QImage PaintText(const QImage& like, const platform::TFont& font, const QColor& ink, const QColor& background,
                 const platform::TRect& cell, const QString& text, int dx, int dy)
{
    QPixmap surface(like.size());
    surface.setDevicePixelRatio(like.devicePixelRatio());
    surface.fill(background);
    QPainter painter(&surface);
    painter.setFont(font.Face);
    painter.setPen(ink);
    const QFontMetrics metrics(font.Face, &surface);
    painter.drawText(QPoint(cell.Left + dx, cell.Top + dy + metrics.ascent()), text);
    painter.end();
    return surface.toImage();
}

// The number of device pixels of the area in which image a differs from image b.
int RegionDifference(const QImage& a, const QRect& area, const QImage& b)
{
    int differences = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differences;
            }
        }
    }
    return differences;
}

TEST_F(GuiTest, EveryLineOfTheExplanationFitsTheMemoAndTheCreditShowsWithoutScrolling)
{
    // The layout is made for Arial's metrics; fontconfig gives Liberation Sans for it.
    const QFontInfo face(form->Memo1->font());
    ASSERT_EQ(face.family(), "Liberation Sans") << "is fonts-liberation installed?";
    ASSERT_EQ(face.pixelSize(), 16);

    const QTextDocument* document = form->Memo1->document();
    const qreal textWidth = form->Memo1->viewport()->width() - 2 * document->documentMargin();
    const QFontMetricsF metrics(form->Memo1->font());
    const QRegularExpression trailingSpaces(QStringLiteral(" +$"));
    ASSERT_EQ(document->blockCount(), 24);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE(block.text().toStdString());
        // Spaces at the end of a line may run past the edge; they never wrap.
        EXPECT_LE(metrics.horizontalAdvance(QString(block.text()).remove(trailingSpaces)), textWidth);
        EXPECT_EQ(block.layout()->lineCount(), 1) << "the line wraps";
    }

    // Every row shows whole as the memo first appears, at every scale: the
    // memo need not scroll, each row is as high as the font's letters from
    // ascender to descender, lies below the one before it and inside the
    // visible part of the memo.
    QWidget* viewport = form->Memo1->viewport();
    EXPECT_EQ(form->Memo1->verticalScrollBar()->maximum(), 0) << "the explanation needs scrolling";
    const qreal letterHeight = metrics.ascent() + metrics.descent();
    int previousBottom = 0;
    QRect lastRow;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE("line " + std::to_string(block.blockNumber() + 1));
        const QRect row = form->Memo1->cursorRect(QTextCursor(block));
        EXPECT_GE(row.height(), letterHeight);
        EXPECT_GE(row.top(), previousBottom) << "the rows overlap";
        EXPECT_LE(row.bottom(), viewport->height() - 1) << "the row runs below the memo's edge";
        previousBottom = row.bottom() + 1;
        lastRow = row;
    }

    // On the picture: the descenders of the last line ("through", "puzzles")
    // are drawn below its baseline, and nothing is drawn at the memo's lower
    // edge, where the toolkit would cut letters that run past it.
    const QImage shown = viewport->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QRgb paper = QColor(255, 255, 221).rgb();
    const auto inkInRows = [&](int top, int bottom) { // device rows, bottom exclusive
        for (int y = std::max(top, 0); y < std::min(bottom, shown.height()); ++y) {
            for (int x = 0; x < shown.width() - 1; ++x) {
                if (qGray(shown.pixel(x, y)) < qGray(paper) - 64) {
                    return true;
                }
            }
        }
        return false;
    };
    const qreal baseline = lastRow.top() + metrics.ascent();
    EXPECT_TRUE(inkInRows(int(std::ceil((baseline + 1) * ratio)), int((baseline + metrics.descent()) * ratio) + 1))
        << "no descenders below the last line";
    EXPECT_FALSE(inkInRows(shown.height() - int(std::ceil(ratio)), shown.height())) << "letters reach the lower edge";
}

// The device pixels of the cell, a margin of two pixels clear of its outline,
// in which image holds ink (darker than mid-grey).
QRect InkBox(const QImage& image, const platform::TRect& cell)
{
    const qreal ratio = image.devicePixelRatio();
    QRect ink;
    for (int y = int(std::ceil((cell.Top + 2) * ratio)); y < int(std::floor((cell.Bottom - 2) * ratio)); ++y) {
        for (int x = int(std::ceil((cell.Left + 2) * ratio)); x < int(std::floor((cell.Right - 2) * ratio)); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// Each number against the same text painted by hand, in the pixels around its
// ink (a focus mark at the board's or a cell's edge is no part of it), on the
// first paint and on a later one, when every number has been drawn before.
// At a whole scale the ink also sits within a pixel of where the font's own
// metrics put a top-left corner at 8, 8. At a fractional scale the glyphs are
// hinted in device pixels, which moves the ink further from what the
// unscaled metrics say (at 1.5, by 1.33 pixels down and to the right, measured
// on the offscreen platform with Liberation Sans), so there the text drawn by
// hand is the measure: the cell's text shaped once and drawn from that copy
// falls on other device pixels at such a scale.
TEST_F(GuiTest, FirstDisplayNumbersTheBoardAndPaintsEachNumberAtEightEight)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(form->StringGrid1->Cells(i % 4, i / 4), std::to_string(i + 1));
    }
    const platform::TFont& canvasFont = form->StringGrid1->Canvas()->Font;
    EXPECT_EQ(canvasFont, form->StringGrid1->Font);
    EXPECT_TRUE(canvasFont.Face.bold());

    const QColor background = form->StringGrid1->palette().color(QPalette::Base);
    const QColor textInk = form->StringGrid1->palette().color(QPalette::Text);
    const QFontMetrics metrics(canvasFont.Face);
    const auto check = [&](const QImage& image) {
        const qreal ratio = image.devicePixelRatio();
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i + 1);
            const platform::TRect cell = form->StringGrid1->CellRect(i % 4, i / 4);
            const QString text = QString::number(i + 1);
            const QImage byHand = PaintText(image, canvasFont, textInk, background, cell, text, 8, 8);
            const QRect ink = InkBox(image, cell);
            ASSERT_FALSE(ink.isNull()) << "nothing painted";
            EXPECT_EQ(ink, InkBox(byHand, cell)) << "the ink is not where the text drawn by hand has it";
            // Around the ink, a device pixel wide, every pixel as drawn by hand;
            // and not as a text drawn a pixel off.
            const QRect around = ink.adjusted(-1, -1, 1, 1);
            EXPECT_EQ(RegionDifference(image, around, byHand), 0) << "the text is not at 8, 8";
            for (const QPoint off : {QPoint(9, 8), QPoint(7, 8), QPoint(8, 9), QPoint(8, 7)}) {
                SCOPED_TRACE("text at " + std::to_string(off.x()) + ", " + std::to_string(off.y()));
                EXPECT_GT(
                    RegionDifference(image, around,
                                     PaintText(image, canvasFont, textInk, background, cell, text, off.x(), off.y())),
                    0);
            }
            if (ratio == std::floor(ratio)) {
                const QRect letters = metrics.tightBoundingRect(text);
                EXPECT_NEAR(ink.left() / ratio, cell.Left + 8 + letters.left(), 1);
                EXPECT_NEAR(ink.top() / ratio, cell.Top + 8 + metrics.ascent() + letters.top(), 1);
            }
        }
    };
    {
        SCOPED_TRACE("first paint");
        check(GridImage());
    }
    {
        // Each number is written again after the board showed other ones.
        SCOPED_TRACE("painted again");
        for (int i = 0; i < 16; ++i) {
            form->SetBoardCell(i % 4, i / 4, std::to_string(16 - i));
        }
        Settle();
        for (int i = 0; i < 16; ++i) {
            form->SetBoardCell(i % 4, i / 4, std::to_string(i + 1));
        }
        Settle();
        check(GridImage());
    }

    // The cell's rectangle is outlined with the grid's pen and filled with its brush.
    const QImage image = GridImage();
    const qreal ratio = image.devicePixelRatio();
    const QColor outline = image.pixelColor(0, 0);
    const QColor inside = image.pixelColor(int(3 * ratio), int(30 * ratio));
    EXPECT_NE(outline, inside);
    EXPECT_EQ(inside, background);
}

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

TEST_F(GuiTest, EveryControlIsNamedAndTheBoardReadsAsATable)
{
    for (QWidget* control : std::vector<QWidget*>{form->Label1, form->Label2, form->StringGrid1, form->OddsFirstBtn,
                                                  form->Memo1, form->EvensFirstBtn, form->StaticText1}) {
        SCOPED_TRACE(control->metaObject()->className());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->Label1)->text(QAccessible::Name), "0 Solutions found");

    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->StringGrid1);
    EXPECT_EQ(board->role(), QAccessible::Table);
    QAccessibleTableInterface* table = board->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(board->childCount(), 16);

    form->StringGrid1->SetCells(2, 1, "13");
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            SCOPED_TRACE(row * 4 + col);
            QAccessibleInterface* cell = table->cellAt(row, col);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), form->StringGrid1->Cells(col, row));
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
            EXPECT_EQ(cell->tableCellInterface()->columnIndex(), col);
            EXPECT_EQ(board->child(row * 4 + col), cell);
            EXPECT_EQ(board->indexOfChild(cell), row * 4 + col);
            EXPECT_EQ(cell->parent(), board);
        }
    }
    EXPECT_EQ(table->cellAt(1, 2)->text(QAccessible::Name), "13");
    EXPECT_EQ(table->cellAt(4, 0), nullptr);
}

TEST_F(GuiTest, TheWindowIsAWindowAndTheCreditLineALinkWhosePressOpensTheAddress)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Tessaval");

    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(form->StaticText1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), form->StaticText1->text());
    EXPECT_EQ(link->parent(), window);
    EXPECT_FALSE(link->state().focusable) << "no tab stop";
    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->actionNames().isEmpty());
    EXPECT_EQ(actions->actionNames().first(), QAccessibleActionInterface::pressAction()) << "the default action";

    // The press and a click reach the opener the same way.
    std::vector<std::pair<QWidget*, std::string>> opened;
    platform::SetAddressOpener(
        [&](QWidget* owner, const std::string& address) { opened.emplace_back(owner, address); });
    form->OddsFirstBtn->setFocus();
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    platform::SetAddressOpener(nullptr);
    const std::pair<QWidget*, std::string> expected{form.get(), app::MakerWebAddress};
    EXPECT_EQ(opened, (std::vector<std::pair<QWidget*, std::string>>{expected, expected}));
    EXPECT_EQ(QApplication::focusWidget(), form->OddsFirstBtn) << "the credit line took the focus";
}

TEST_F(GuiTest, OnlyCellsWhoseTextChangesAreAnnouncedButEveryWrittenCellIsRepainted)
{
    // Two solutions as the search reports them, cell by cell. They share
    // four cells with each other, and the first shares one with the
    // numbered board.
    const std::array<std::array<const char*, 16>, 2> reports = {{
        {"1", "16", "7", "6", "2", "3", "10", "13", "11", "8", "9", "4", "12", "5", "14", "15"},
        {"15", "4", "13", "6", "14", "9", "10", "7", "5", "8", "3", "16", "12", "11", "2", "1"},
    }};
    const std::array<std::vector<std::string>, 2> announced = {{
        {"16", "7", "6", "2", "3", "10", "13", "11", "8", "9", "4", "12", "5", "14", "15"},
        {"15", "4", "13", "14", "9", "7", "5", "3", "16", "11", "2", "1"},
    }};

    std::set<std::pair<int, int>> painted;
    const platform::TDrawCellEvent draw = form->StringGrid1->OnDrawCell;
    form->StringGrid1->OnDrawCell = [&](platform::TObject* sender, std::int32_t col, std::int32_t row,
                                        const platform::TRect& rect, platform::TGridDrawState state) {
        painted.emplace(col, row);
        draw(sender, col, row, rect, state);
    };

    // The names of the cells announced as changed.
    std::vector<std::string> announcedCells;
    platform::SetAccessibleEventSink([&](QAccessibleEvent& event) {
        QAccessibleInterface* target = event.accessibleInterface();
        ASSERT_NE(target, nullptr);
        if (event.type() == QAccessible::NameChanged && target->role() == QAccessible::Cell) {
            announcedCells.push_back(target->text(QAccessible::Name).toStdString());
        }
    });
    for (std::size_t report = 0; report < reports.size(); ++report) {
        SCOPED_TRACE(report);
        announcedCells.clear();
        painted.clear();
        for (int i = 0; i < 16; ++i) {
            form->SetBoardCell(i % 4, i / 4, reports[report][static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(announcedCells, announced[report]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return painted.size() == 16; }, 2000)) << painted.size() << " cells painted";
    }

    // A cell written with the text it has is repainted, alone and unannounced.
    announcedCells.clear();
    Settle();
    painted.clear();
    form->SetBoardCell(3, 0, "6");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !painted.empty(); }, 2000));
    EXPECT_EQ(painted, (std::set<std::pair<int, int>>{{3, 0}}));
    EXPECT_TRUE(announcedCells.empty());

    platform::SetAccessibleEventSink(nullptr);
    form->StringGrid1->OnDrawCell = draw;
}

TEST_F(GuiTest, ResizingMovesOnlyTheCreditLine)
{
    const QRect grid = form->StringGrid1->geometry();
    const QRect memo = form->Memo1->geometry();
    form->resize(1000, 700);
    Settle();
    EXPECT_EQ(form->StaticText1->geometry(), QRect(0, 680, 1000, 20));
    EXPECT_EQ(form->StringGrid1->geometry(), grid);
    EXPECT_EQ(form->Memo1->geometry(), memo);
    form->resize(800, 560);
    Settle();
    EXPECT_EQ(form->StaticText1->geometry(), QRect(0, 540, 800, 20));
}

// The window's layout size is its minimum, which the window system is told
// of (on X11 in the hints that a window manager sizes the window by); it has
// no maximum. Made smaller (620 x 420 here), it keeps every control whole.
TEST_F(GuiTest, TheWindowCannotBeMadeSmallerThanItsLayout)
{
    const QSize layout(784, 534);
    EXPECT_EQ(form->minimumSize(), layout);
    ASSERT_NE(form->windowHandle(), nullptr);
    EXPECT_EQ(form->windowHandle()->minimumSize(), layout);
    EXPECT_EQ(form->windowHandle()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 != nullptr && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // WM_NORMAL_HINTS: flags, then x, y, width, height, the minimum width and height, the maximum ...
        xcb_connection_t* c = x11->connection();
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, static_cast<xcb_window_t>(form->winId()),
                                                    XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                                   nullptr);
        ASSERT_NE(reply, nullptr);
        ASSERT_GE(xcb_get_property_value_length(reply), 18 * 4) << "the window has no size hints";
        const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        constexpr std::uint32_t MinimumSize = 1U << 4;
        constexpr std::uint32_t MaximumSize = 1U << 5;
        const qreal ratio = form->devicePixelRatioF();
        EXPECT_TRUE(hints[0] & MinimumSize) << "no minimum size in the hints";
        EXPECT_EQ(QSize(int(hints[5]), int(hints[6])), (QSizeF(layout) * ratio).toSize());
        EXPECT_TRUE(!(hints[0] & MaximumSize) || (hints[7] >= 16384 && hints[8] >= 16384)) << "the hints set a maximum";
        std::free(reply);
    }
    form->resize(620, 420);
    Settle();
    EXPECT_EQ(form->size(), layout);
    for (const QWidget* control : {static_cast<QWidget*>(form->StringGrid1), static_cast<QWidget*>(form->OddsFirstBtn),
                                   static_cast<QWidget*>(form->EvensFirstBtn), static_cast<QWidget*>(form->Memo1),
                                   static_cast<QWidget*>(form->Label1), static_cast<QWidget*>(form->Label2)}) {
        EXPECT_TRUE(form->rect().contains(control->geometry())) << control->metaObject()->className() << " is cut off";
        EXPECT_FALSE(control->geometry().intersects(form->StaticText1->geometry()))
            << control->metaObject()->className() << " lies under the credit line";
    }
}

// A window system may still make the window smaller than its minimum (an
// X server with no window manager takes any size another client sets).
TEST_F(GuiTest, TheCreditLineHidesWhatLiesBeneathItInAWindowSmallerThanTheLayout)
{
    form->setMinimumSize(0, 0);
    form->resize(600, 400);
    Settle();
    const QRect credit = form->StaticText1->geometry();
    ASSERT_TRUE(credit.intersects(form->Memo1->geometry())) << "the credit line lies over the memo's text";
    const auto creditOnScreen = [&] {
        const QImage window = WindowOnScreen();
        const qreal ratio = window.devicePixelRatio();
        return window.copy(QRect(credit.topLeft() * ratio, credit.size() * ratio))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage overMemo = creditOnScreen();
    // Its top and bottom rows, clear of the text, are the window's colour.
    const QColor window = form->StaticText1->palette().color(QPalette::Window);
    for (const int y : {0, overMemo.height() - 1}) {
        for (int x = 0; x < overMemo.width(); ++x) {
            ASSERT_EQ(overMemo.pixelColor(x, y), window) << "at " << x << ", " << y;
        }
    }
    // And the memo beneath does not show through.
    form->Memo1->hide();
    Settle();
    EXPECT_EQ(creditOnScreen(), overMemo) << "the memo shows through the credit line";
}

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

// The window paints without OpenGL. Qt 6.4 on Wayland draws the window's
// title bar only with its OpenGL client buffer integration loaded, which maps
// Mesa (and LLVM) and takes more address space than the rest of the program:
// the program lets Qt load it only where the compositor draws no title bars
// itself, and then the window has a frame of Qt's drawing.
TEST_F(GuiTest, OnWaylandQtLoadsOpenGLClientLibrariesOnlyToDrawTheTitleBar)
{
    if (!OnWayland()) {
        GTEST_SKIP() << "Qt loads its Wayland client integrations on Wayland only";
    }
    const bool compositorDraws = platform::CompositorDrawsTitleBars(platform::TDisplayEnvironment::Current());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* library : {"libqt-plugin-wayland-egl", "libEGL_mesa"}) {
        EXPECT_EQ(mapped.contains(library), !compositorDraws) << library;
    }
    form->show();
    Settle();
    EXPECT_EQ(form->windowHandle()->frameMargins().top() > 0, !compositorDraws) << "the title bar Qt draws";
}

// The environment this test program was started with, before the program
// under test set anything of its own.
const QProcessEnvironment StartingEnvironment = QProcessEnvironment::systemEnvironment();

// The credit line's click through the program's own way of opening an
// address, down to the desktop's opener that the toolkit starts for it
// (xdg-open, found on the search path). A stand-in first on the path records
// what it is given and the environment it runs in, so no browser starts and
// nothing goes out to the network.
TEST_F(GuiTest, TheCreditLineHandsTheHomePageToTheDesktopsOpener)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        GTEST_SKIP() << "the offscreen platform hands no address to a desktop";
    }
    const QString homePage = QStringLiteral(TESSAVAL_CONFIGURED_HOME_PAGE); // as the build configured it
    ASSERT_FALSE(homePage.isEmpty()) << "the build leaves the home page empty";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile opener(folder.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\n"
                 "dir=$(dirname \"$0\")\n"
                 "env >\"$dir/environment\"\n"
                 "printf '%s\\n' \"$@\" >\"$dir/opening\" && mv \"$dir/opening\" \"$dir/opened\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct TSearchPath {
        QByteArray Saved = qgetenv("PATH");
        explicit TSearchPath(const QString& first) { qputenv("PATH", first.toLocal8Bit() + ':' + Saved); }
        ~TSearchPath() { qputenv("PATH", Saved); }
    } path(folder.path());

    // What the program set for itself (not in the environment it was
    // started with), to be in force again once the opener has started.
    QProcessEnvironment own;
    for (const QString& name : QProcessEnvironment::systemEnvironment().keys()) {
        if (name != QLatin1String("PATH")
            && qEnvironmentVariable(name.toLocal8Bit()) != StartingEnvironment.value(name)) {
            own.insert(name, qEnvironmentVariable(name.toLocal8Bit()));
        }
    }

    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    QFile opened(folder.filePath(QStringLiteral("opened")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.exists(); }, 10000)) << "nothing was handed to the opener";
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(opened.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(arguments.join(QLatin1Char(' ')).toStdString(), homePage.toStdString());
    EXPECT_EQ(arguments.size(), 1) << "one argument, the home page";

    // A web address, not a file.
    const QUrl url(arguments.value(0));
    EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        << url.toString().toStdString();
    EXPECT_FALSE(url.host().isEmpty());
    EXPECT_FALSE(url.isLocalFile());

    // The opener runs in the environment the program was started with (the
    // search path aside, which this test changed), not with what the program
    // set for itself, such as a session bus address of its own.
    QFile environment(folder.filePath(QStringLiteral("environment")));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    QProcessEnvironment seen;
    for (const QByteArray& line : environment.readAll().split('\n')) {
        if (const qsizetype equals = line.indexOf('='); equals > 0) {
            seen.insert(QString::fromLocal8Bit(line.left(equals)), QString::fromLocal8Bit(line.mid(equals + 1)));
        }
    }
    const QStringList setByTheShell = {QStringLiteral("PATH"), QStringLiteral("PWD"), QStringLiteral("OLDPWD"),
                                       QStringLiteral("SHLVL"), QStringLiteral("_")};
    for (const QString& name : StartingEnvironment.keys() + seen.keys()) {
        if (setByTheShell.contains(name) || StartingEnvironment.value(name).contains(QLatin1Char('\n'))) {
            continue;
        }
        EXPECT_EQ(seen.contains(name), StartingEnvironment.contains(name)) << name.toStdString();
        EXPECT_EQ(seen.value(name).toStdString(), StartingEnvironment.value(name).toStdString()) << name.toStdString();
    }

    // The program's own settings are in force again. (A session bus address
    // of its own where the test's environment names no bus, as under
    // on-display.sh, which unsets it.)
    if (own.isEmpty()) {
        std::printf("(the program set nothing of its own in this environment)\n");
    }
    for (const QString& name : own.keys()) {
        EXPECT_EQ(qEnvironmentVariable(name.toLocal8Bit()).toStdString(), own.value(name).toStdString())
            << name.toStdString() << " after the opener";
    }
}

TEST_F(GuiTest, CreditLineOpensTheMakersAddressAndAFailingHandlerIsReported)
{
    std::vector<std::string> opened;
    std::vector<std::string> boxes;
    platform::Application->SetErrorReporter([&](const std::string& message) { boxes.push_back(message); });
    platform::SetAddressOpener([&](QWidget*, const std::string& address) {
        opened.push_back(address);
        if (opened.size() == 2) {
            throw std::runtime_error("no handler for the address");
        }
    });

    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<std::string>{app::MakerWebAddress}));
    EXPECT_TRUE(boxes.empty());

    // The second click fails inside the handler: the failure is shown and the
    // loop goes on to handle what comes next.
    QEventLoop loop;
    bool later = false;
    QTimer::singleShot(0, [&] { QTest::mouseClick(form->StaticText1, Qt::LeftButton); });
    QTimer::singleShot(20, [&] {
        later = true;
        loop.quit();
    });
    loop.exec();
    platform::SetAddressOpener(nullptr);

    EXPECT_EQ(opened.size(), 2U);
    EXPECT_EQ(boxes, (std::vector<std::string>{"no handler for the address"}));
    EXPECT_TRUE(later);
    EXPECT_FALSE(form->StaticText1->hasFocus());
}

// Memory that ran out in a handler is reported like any failure; memory kept
// back for that is freed while the error box is built, and taken again after.
TEST_F(GuiTest, AnAllocationFailureInAHandlerIsReportedWithRoomForTheBox)
{
    ASSERT_TRUE(platform::Application->HoldsMemoryReserve());
    std::vector<std::string> boxes;
    bool reserveHeldDuringTheBox = true;
    platform::Application->SetErrorReporter([&](const std::string& message) {
        boxes.push_back(message);
        reserveHeldDuringTheBox = platform::Application->HoldsMemoryReserve();
    });
    platform::SetAddressOpener([](QWidget*, const std::string&) { throw std::bad_alloc(); });
    QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    platform::SetAddressOpener(nullptr);

    EXPECT_EQ(boxes, (std::vector<std::string>{"Out of memory."}));
    EXPECT_FALSE(reserveHeldDuringTheBox) << "the reserve was not freed for the box";
    EXPECT_TRUE(platform::Application->HoldsMemoryReserve()) << "the reserve was not taken again";
}

// The credit line word for word, as the window shows it and as assistive
// technology reads it, with the version in its short form: the first two
// parts of the version the build configured.
TEST_F(GuiTest, TheCreditLineReadsWordForWordWithTheShortVersion)
{
    const QStringList version = QStringLiteral(TESSAVAL_CONFIGURED_VERSION).split(QLatin1Char('.'));
    ASSERT_GE(version.size(), 2) << TESSAVAL_CONFIGURED_VERSION;
    const QString expected =
        QStringLiteral("Tessaval %1.%2  -  visit the Tessaval home page").arg(version[0], version[1]);
    platform::TStaticText* credit = form->StaticText1;
    EXPECT_EQ(credit->text().toStdString(), expected.toStdString());
    EXPECT_EQ(credit->textFormat(), Qt::PlainText);
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(credit);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(QAccessible::Name).toStdString(), expected.toStdString());

    // On the screen: the whole line in the line's font, as a label of the
    // same size, font and colours paints that text, nothing cut or elided.
    EXPECT_LE(QFontMetrics(credit->font()).horizontalAdvance(expected), credit->contentsRect().width());
    QLabel twin;
    twin.setAttribute(Qt::WA_DontShowOnScreen);
    twin.setTextFormat(Qt::PlainText);
    twin.setAlignment(credit->alignment());
    twin.setFont(credit->font());
    twin.setPalette(credit->palette());
    twin.setForegroundRole(credit->foregroundRole());
    twin.setAutoFillBackground(true);
    twin.setText(expected);
    twin.resize(credit->size());
    const QImage shown = credit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPixmap fresh(shown.size());
    fresh.setDevicePixelRatio(shown.devicePixelRatio());
    twin.render(&fresh);
    EXPECT_EQ(shown, fresh.toImage().convertToFormat(QImage::Format_RGB32)) << "the line shows another text";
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
    static void WaitUntilShown(QWidget* window)
    {
        ASSERT_NE(window, nullptr) << "no window opened";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << window->metaObject()->className() << " never showed";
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
        WaitUntilShown(tip);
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

// The threads of Qt's pool that run now.
int PoolThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)") {
            ++count;
        }
    }
    return count;
}

// On a machine with many cores Qt's pool runs up to one thread a core, and
// Qt's image conversions are split over it. Here the pool may run 64, and an
// image as large as a window on a big screen is converted, in place so that
// no new image grows the heap meanwhile: each thread that starts takes the
// address space of its stack and little more. Measured with VmSize before
// and after such conversions, on the offscreen platform, Xvfb and headless
// weston alike: 535 KiB a thread with the program's pool stacks (632 KiB in
// the sanitizer build, whose runtime keeps data of its own for each thread),
// 8210 KiB with the default stack.
TEST_F(GuiTest, PoolThreadsOnAManyCoreMachineTakeLittleAddressSpace)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int cores = pool->maxThreadCount();
    pool->setMaxThreadCount(64);
    const rlim_t before = AddressSpaceInUse();
    const int threadsBefore = PoolThreads();
    // A thread that is done with its part takes the next, so that one
    // conversion may start fewer threads than the pool may run; they stay
    // for the next one.
    for (int round = 0; round < 30 && PoolThreads() < 56; ++round) {
        image.convertTo(round % 2 == 0 ? QImage::Format_RGBX8888 : QImage::Format_RGB32);
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::darkCyan));
    }
    const rlim_t after = AddressSpaceInUse();
    const int started = PoolThreads() - threadsBefore;
    pool->setMaxThreadCount(cores);
    ASSERT_GE(started, 16) << "the conversions did not run on the pool's threads";
    constexpr rlim_t KiB = 1024;
    EXPECT_LE((after - before) / KiB / rlim_t(started), 2048U)
        << started << " pool threads took " << (after - before) / KiB << " KiB";
}

// An allocation too large for what is left under the address-space limit,
// in an event handler, where nothing at all is left besides, twice: each time
// the error box shows with the out-of-memory text and the program's name as
// its title, and once it is closed the
// program goes on with its memory reserve taken again. On headless weston the
// box's window needs new address space for its buffers, which only the freed
// reserve gives: with the reserve kept, or with one of 64 KiB, Qt crashed
// building the box in six runs out of six, and so it did the second time
// with a reserve that the heap had held. On X11 and offscreen the box was
// built in the heap's free space either way.
TEST_F(GuiTest, AnAllocationThatFailsUnderTheAddressSpaceLimitShowsTheErrorBoxEachTime)
{
    constexpr std::size_t Request = std::size_t(64) * 1024 * 1024;
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process where an allocation fails";
#endif
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &unlimited), 0);
    const auto lift = [&] { setrlimit(RLIMIT_AS, &unlimited); };

    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE("allocation failure " + std::to_string(time));
        ASSERT_TRUE(platform::Application->HoldsMemoryReserve());
        // The box as the user sees it, read from a timer that runs in its
        // loop, and closed with the Escape key; a box that never shows as
        // exposed is closed all the same.
        bool shown = false;
        QString text;
        QString title;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || !box->windowHandle()->isExposed()) {
                return;
            }
            lift();
            shown = true;
            text = box->text();
            title = box->windowHandle()->title();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        watch.start();
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            lift();
            if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
                modal->close();
            }
        });
        deadline.start(5000);

        std::string held;
        platform::SetAddressOpener([&](QWidget*, const std::string&) {
            rlimit tight = unlimited;
            tight.rlim_cur = AddressSpaceInUse();
            ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
            // A large but plausible request: the text of a million lines.
            held.assign(Request, ' ');
        });
        QTest::mouseClick(form->StaticText1, Qt::LeftButton);
        lift();
        watch.stop();
        deadline.stop();

        EXPECT_TRUE(shown) << "no error box showed";
        EXPECT_EQ(text, "Out of memory.");
        EXPECT_EQ(title, "Tessaval") << "the error box's title, as the window manager shows it";
        EXPECT_TRUE(platform::Application->HoldsMemoryReserve()) << "the reserve was not taken again";
        // The program goes on: the credit line's next click opens the address.
        int opened = 0;
        platform::SetAddressOpener([&](QWidget*, const std::string&) { ++opened; });
        QTest::mouseClick(form->StaticText1, Qt::LeftButton);
        platform::SetAddressOpener(nullptr);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
