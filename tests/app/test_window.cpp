// The window's layout and text: where each control is, what it reads, how the
// board is painted and how the layout resizes.

#include "address_space.h"
#include "drop_on.h"
#include "explanation.h"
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
using tessaval::testing::EnglishExplanation;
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
    const std::vector<std::string>& expected = EnglishExplanation;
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
// X server with no window manager takes any size another client sets). The
// layout then scrolls: the credit line stays at its bottom, below the memo,
// and scrolled into view it shows on the window's colour.
TEST_F(GuiTest, InAWindowSmallerThanTheLayoutTheCreditLineStaysBelowTheMemo)
{
    form->setMinimumSize(0, 0);
    form->resize(600, 400);
    Settle();
    EXPECT_FALSE(form->StaticText1->geometry().intersects(form->Memo1->geometry()))
        << "the credit line lies over the memo";
    QScrollBar* down = nullptr;
    for (QScrollBar* bar : form->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->orientation() == Qt::Vertical && bar->isVisible()) {
            down = bar;
        }
    }
    ASSERT_NE(down, nullptr) << "no scroll bar shows";
    // The bar's lower arrow, clicked until the layout's bottom is in view.
    for (int click = 0; click < 20 && down->value() < down->maximum(); ++click) {
        QTest::mouseClick(down, Qt::LeftButton, Qt::NoModifier, QPoint(down->width() / 2, down->height() - 4));
    }
    ASSERT_EQ(down->value(), down->maximum());
    Settle();
    const QRect credit = form->StaticText1->geometry();
    ASSERT_GE(credit.top(), 0);
    ASSERT_LE(credit.bottom(), down->height() - 1) << "the credit line is not in view";
    const QImage window = WindowOnScreen();
    const qreal ratio = window.devicePixelRatio();
    const QImage shown = window.copy(QRect(credit.topLeft() * ratio, QSize(down->x(), credit.height()) * ratio))
                             .convertToFormat(QImage::Format_RGB32);
    // Its top and bottom rows, clear of the text, are the window's colour.
    const QColor colour = form->StaticText1->palette().color(QPalette::Window);
    for (const int y : {0, shown.height() - 1}) {
        for (int x = 0; x < shown.width(); ++x) {
            ASSERT_EQ(shown.pixelColor(x, y), colour) << "at " << x << ", " << y;
        }
    }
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

} // namespace
