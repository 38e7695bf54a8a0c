// The window's colours against the desktop's palette: the text that is given
// as the system's window-text colour follows the palette, read off what the
// window renders; the memo and the credit line keep their own colours where
// those read, also through a colour-scheme switch that the desktop's theme
// makes while the program runs; a palette switch while the window is shown
// repaints it.

#include "gui_fixture.h"

#include "platform/widgets/font.h"

#include <QDir>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace tessaval;
using platform::ContrastRatio;
using tessaval::testing::GuiTest;
using tessaval::testing::SwitchSchemeAsTheDesktopThemeDoes;

namespace {

// A dark desktop palette: light text on near-black window and dark-grey base,
// with greyed text for disabled controls.
QPalette DarkPalette()
{
    QPalette dark(QColor(0xdd, 0xdd, 0xdd), QColor(0x35, 0x35, 0x35), QColor(0x7b, 0x7b, 0x7b),
                  QColor(0x22, 0x22, 0x22), QColor(0x4a, 0x4a, 0x4a), QColor(0xdd, 0xdd, 0xdd),
                  QColor(0xff, 0xff, 0xff), QColor(0x3d, 0x3d, 0x3d), QColor(0x22, 0x22, 0x22));
    dark.setColor(QPalette::Link, QColor(0x09, 0x86, 0xd3));
    dark.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(QPalette::Disabled, role, QColor(0x70, 0x70, 0x70));
    }
    return dark;
}

// A light palette in which every text role has a colour of its own, and so
// has every colour group: ink taken from the wrong role, or from the wrong
// group, shows as the wrong colour. Each reads at 4.5 : 1 on its background.
QPalette DistinctPalette()
{
    QPalette p(QColor(0xdc, 0xdc, 0xdc), QColor(0xef, 0xeb, 0xe7));
    struct Group {
        QPalette::ColorGroup group;
        QColor window, base, windowText, text, buttonText;
    };
    for (const Group& g : {Group{QPalette::Active, QColor(0xef, 0xeb, 0xe7), QColor(0xff, 0xff, 0xff),
                                 QColor(0x1a, 0x5c, 0x1a), QColor(0x7a, 0x10, 0x10), QColor(0x10, 0x10, 0x7a)},
                           Group{QPalette::Inactive, QColor(0xe4, 0xe4, 0xe4), QColor(0xf8, 0xf8, 0xf0),
                                 QColor(0x5a, 0x3a, 0x00), QColor(0x00, 0x4a, 0x5a), QColor(0x4a, 0x00, 0x4a)},
                           Group{QPalette::Disabled, QColor(0xef, 0xeb, 0xe7), QColor(0xef, 0xeb, 0xe7),
                                 QColor(0x8a, 0x8a, 0x8a), QColor(0x90, 0x80, 0x80), QColor(0x80, 0x80, 0x90)}}) {
        p.setColor(g.group, QPalette::Window, g.window);
        p.setColor(g.group, QPalette::Base, g.base);
        p.setColor(g.group, QPalette::WindowText, g.windowText);
        p.setColor(g.group, QPalette::Text, g.text);
        p.setColor(g.group, QPalette::ButtonText, g.buttonText);
    }
    return p;
}

// The most frequent colour of an area: its background.
QColor Background(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000U];
        }
    }
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it->second > best->second) {
            best = it;
        }
    }
    return QColor::fromRgb(best->first);
}

// The colour of an area that stands out most from its background: the ink
// of the text written there.
QColor Ink(const QImage& image, const QRect& area, const QColor& background)
{
    QColor ink = background;
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (const double ratio = ContrastRatio(pixel, background); ratio > best) {
                best = ratio;
                ink = pixel;
            }
        }
    }
    return ink;
}

int Distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// A text on screen: where it is in the window, what it should be written in
// and on, and the least contrast it must reach.
struct TextArea {
    const char* name;
    QRect area; // in the window's logical pixels
    QColor background;
    QColor ink;
    double minimumContrast;
};

// Reads each area off one picture of the window and checks its colours.
void ExpectReadable(const QImage& window, const std::vector<TextArea>& areas, const char* palette)
{
    const qreal ratio = window.devicePixelRatio();
    for (const TextArea& a : areas) {
        SCOPED_TRACE(a.name);
        const QRect device(a.area.topLeft() * ratio, a.area.size() * ratio);
        const QColor background = Background(window, device);
        const QColor ink = Ink(window, device, background);
        EXPECT_EQ(background, a.background) << background.name().toStdString();
        // Small text is smoothed at its edges; its core carries the colour.
        EXPECT_LE(Distance(ink, a.ink), 24) << ink.name().toStdString() << " for " << a.ink.name().toStdString();
        const double contrast = ContrastRatio(ink, background);
        EXPECT_GE(contrast, a.minimumContrast);
        std::cout << "[ contrast ] " << palette << ", " << a.name << ": " << ink.name().toStdString() << " on "
                  << background.name().toStdString() << " = " << QString::number(contrast, 'f', 1).toStdString()
                  << " : 1\n";
    }
}

// The window's texts: the count label, the run-time label, a board digit,
// the memo's first line, a button and the credit line.
// The labels write in the window-text colour on the window, the board's
// digits in the text colour on the base.
std::vector<TextArea> TextAreas(const app::TForm1& form, const QColor& window, const QColor& base,
                                const QColor& windowText, const QColor& text, const QColor& credit)
{
    const auto inWindow = [&](const QWidget* widget, const QRect& rect) {
        return QRect(widget->mapTo(&form, rect.topLeft()), rect.size());
    };
    const platform::TRect cell = form.StringGrid1->CellRect(1, 1);
    const QRect digit(cell.Left + 2, cell.Top + 2, cell.Right - cell.Left - 4, cell.Bottom - cell.Top - 4);
    const QRect firstLine(0, 0, form.Memo1->viewport()->width(), 20);
    const QColor black(0, 0, 0);
    return {
        {"count label", form.Label1->geometry(), window, windowText, 4.5},
        {"run-time label", form.Label2->geometry(), window, windowText, 4.5},
        {"board digit", inWindow(form.StringGrid1->viewport(), digit), base, text, 4.5},
        {"memo text", inWindow(form.Memo1->viewport(), firstLine), QColor(255, 255, 221), black, 4.5},
        {"credit line", form.StaticText1->geometry(), window, credit, 3.0},
    };
}

TEST(ContrastRatio, MatchesTheGuidelinesFigures)
{
    struct Case {
        QColor a;
        QColor b;
        double ratio;
    };
    const std::vector<Case> table = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0, 0, 255), Qt::white, 8.59},
        {QColor(0, 0, 255), QColor(0x22, 0x22, 0x22), 1.85},
        {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), 1.0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.a.name().toStdString() + " on " + c.b.name().toStdString());
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    }
}

// The window made while the application already has a dark palette.
class DarkDesktop : public GuiTest {
protected:
    void SetUp() override
    {
        Saved = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        GuiTest::SetUp();
    }

    void TearDown() override
    {
        GuiTest::TearDown();
        QApplication::setPalette(Saved);
    }

    QPalette Saved;
};

TEST_F(DarkDesktop, TextTakesThePalettesColoursAndReads)
{
    const QPalette dark = DarkPalette();
    ASSERT_LT(ContrastRatio(QColor(0, 0, 255), dark.color(QPalette::Window)), 3.0);
    ExpectReadable(form->grab().toImage(),
                   TextAreas(*form, dark.color(QPalette::Window), dark.color(QPalette::Base),
                             dark.color(QPalette::WindowText), dark.color(QPalette::Text), dark.color(QPalette::Link)),
                   "dark palette");
    EXPECT_EQ(form->StringGrid1->Font.Color, platform::clWindowText);
    EXPECT_EQ(form->StringGrid1->Canvas()->Font.Color, platform::clWindowText);
}

TEST_F(GuiTest, LightDefaultRendersBlackText)
{
    const QPalette light = QApplication::palette();
    const QColor black(0, 0, 0);
    ASSERT_EQ(light.color(QPalette::WindowText), black);
    ASSERT_EQ(light.color(QPalette::Text), black);
    ASSERT_EQ(light.color(QPalette::ButtonText), black);
    const QImage shown = form->grab().toImage();
    ExpectReadable(
        shown,
        TextAreas(*form, light.color(QPalette::Window), light.color(QPalette::Base), black, black, QColor(0, 0, 255)),
        "light default");

    // Under the light default, following the palette's text colours looks
    // the same, pixel for pixel, as black fixed into every colour group.
    QPalette fixed = form->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        fixed.setColor(role, black);
    }
    form->setPalette(fixed);
    Settle();
    EXPECT_EQ(form->grab().toImage(), shown);
}

TEST_F(GuiTest, SwitchingThePaletteWhileShownRepaintsEverything)
{
    // Lines enough for the memo's scroll bar to keep a picture of itself.
    form->Memo1->Clear();
    for (int line = 0; line < 60; ++line) {
        form->Memo1->AddLine("15, 4, 13, 6, 14, 9, 10, 7, 5, 8, 3, 16, 12, 11, 2, 1,");
        QApplication::processEvents();
    }
    Settle();
    const auto onScreen = [&] { return WindowOnScreen().convertToFormat(QImage::Format_RGB32); };
    const auto fresh = [&] { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage light = onScreen();
    if (light.size() != fresh().size()) {
        // Qt's offscreen screen grabs in logical pixels under a scale factor.
        GTEST_SKIP() << "the screen grab is not in device pixels";
    }
    ASSERT_EQ(light, fresh());

    const QPalette saved = QApplication::palette();
    const QPalette dark = DarkPalette();
    QApplication::setPalette(dark);
    Settle();
    const QImage darkShown = onScreen();
    EXPECT_EQ(darkShown, fresh()) << "something kept its light picture";
    EXPECT_NE(darkShown, light);
    ExpectReadable(darkShown,
                   TextAreas(*form, dark.color(QPalette::Window), dark.color(QPalette::Base),
                             dark.color(QPalette::WindowText), dark.color(QPalette::Text), dark.color(QPalette::Link)),
                   "switched to dark");
    // The scroll bar shows the dark palette's colours, not its kept light picture.
    const QWidget* bar = form->Memo1->verticalScrollBar();
    const QRect barArea(bar->mapTo(form.get(), QPoint(0, 0)) * darkShown.devicePixelRatio(),
                        bar->size() * darkShown.devicePixelRatio());
    EXPECT_NE(darkShown.copy(barArea), light.copy(barArea));

    QApplication::setPalette(saved);
    Settle();
    EXPECT_EQ(onScreen(), light) << "back to light, the window looks as it did";
}

// The window as it looks while it is the active window and while another
// window is: each text in the colour of its own role in that group, the memo
// and the credit line in their own colours in both.
TEST_F(GuiTest, EachTextTakesItsRolesColourInTheActiveAndTheInactiveGroup)
{
    const QPalette saved = QApplication::palette();
    const QPalette distinct = DistinctPalette();
    QApplication::setPalette(distinct);
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    struct Case {
        const char* name;
        QPalette::ColorGroup group;
        QWidget* active;
    };
    for (const Case& c : {Case{"the window active", QPalette::Active, form.get()},
                          Case{"another window active", QPalette::Inactive, &other}}) {
        SCOPED_TRACE(c.name);
        Activate(c.active);
        Settle();
        ASSERT_EQ(form->isActiveWindow(), c.group == QPalette::Active);
        ExpectReadable(form->grab().toImage(),
                       TextAreas(*form, distinct.color(c.group, QPalette::Window),
                                 distinct.color(c.group, QPalette::Base), distinct.color(c.group, QPalette::WindowText),
                                 distinct.color(c.group, QPalette::Text), QColor(0, 0, 255)),
                       c.name);
    }
    Activate(form.get());
    QApplication::setPalette(saved);
}

TEST_F(GuiTest, ASchemeSwitchByTheDesktopsThemeKeepsTheMemoAndCreditColours)
{
    const QPalette light = QApplication::palette();
    const QPalette dark = DarkPalette();
    SwitchSchemeAsTheDesktopThemeDoes(dark);
    Settle();
    EXPECT_EQ(form->Memo1->viewport()->palette().color(QPalette::Base), QColor(255, 255, 221));
    ExpectReadable(form->grab().toImage(),
                   TextAreas(*form, dark.color(QPalette::Window), dark.color(QPalette::Base),
                             dark.color(QPalette::WindowText), dark.color(QPalette::Text), dark.color(QPalette::Link)),
                   "theme switched to dark");

    SwitchSchemeAsTheDesktopThemeDoes(light);
    Settle();
    ExpectReadable(form->grab().toImage(),
                   TextAreas(*form, light.color(QPalette::Window), light.color(QPalette::Base),
                             light.color(QPalette::WindowText), light.color(QPalette::Text), QColor(0, 0, 255)),
                   "theme switched back to light");
    QApplication::setPalette(light);
}

// The window under Debian's qt6ct, the platform theme that switches colour
// schemes in running programs: it watches its settings and, a few seconds
// after they change, sets the new scheme's palette on the application and on
// every widget. The schemes are two that qt6ct ships: "airy", light, and
// "darker", on which pure blue does not read.
class Qt6ctDesktop : public GuiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Settings.isValid());
        ASSERT_TRUE(QDir(Settings.path()).mkpath(QStringLiteral("qt6ct")));
        ChooseScheme("airy");
        SavedEnvironment = {{"XDG_CONFIG_HOME", qgetenv("XDG_CONFIG_HOME")},
                            {"QT_QPA_PLATFORMTHEME", qgetenv("QT_QPA_PLATFORMTHEME")}};
        qputenv("XDG_CONFIG_HOME", Settings.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
        GuiTest::SetUp();
    }

    void TearDown() override
    {
        GuiTest::TearDown();
        for (const auto& [name, value] : SavedEnvironment) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }

    // As qt6ct's own dialog saves them: a new file put in the old one's place.
    void ChooseScheme(const char* scheme)
    {
        QSaveFile file(Settings.filePath(QStringLiteral("qt6ct/qt6ct.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Appearance]\ncustom_palette=true\n"
                                  "color_scheme_path=/usr/share/qt6ct/colors/%1.conf\nstyle=Fusion\n")
                       .arg(QLatin1String(scheme))
                       .toUtf8());
        ASSERT_TRUE(file.commit());
    }

    // Waits until the window has the scheme whose window colour is given.
    void ExpectScheme(const QColor& window, const char* name)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->palette().color(QPalette::Window) == window; }, 15000))
            << "qt6ct did not switch to " << name;
        Settle();
        const QPalette scheme = form->palette();
        const bool blueReads = ContrastRatio(QColor(0, 0, 255), window) >= 3.0;
        ExpectReadable(form->grab().toImage(),
                       TextAreas(*form, window, scheme.color(QPalette::Base), scheme.color(QPalette::WindowText),
                                 scheme.color(QPalette::Text),
                                 blueReads ? QColor(0, 0, 255) : scheme.color(QPalette::Link)),
                       name);
    }

    QTemporaryDir Settings;
    std::vector<std::pair<const char*, QByteArray>> SavedEnvironment;
};

TEST_F(Qt6ctDesktop, SchemeSwitchesWhileTheProgramRunsKeepTheMemoAndCreditColours)
{
    ASSERT_EQ(QApplication::style()->objectName(), "qt6ct-style") << "is qt6ct installed?";
    ExpectScheme(QColor(0xff, 0xff, 0xff), "airy at start-up");
    ChooseScheme("darker");
    ExpectScheme(QColor(0x22, 0x20, 0x20), "switched to darker");
    ChooseScheme("airy");
    ExpectScheme(QColor(0xff, 0xff, 0xff), "switched back to airy");
}

TEST_F(GuiTest, DisabledButtonsShowTheDisabledTextColour)
{
    const QPalette saved = QApplication::palette();
    for (const QPalette& palette : {saved, DarkPalette(), DistinctPalette()}) {
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        QApplication::setPalette(palette);
        Settle();
        for (platform::TButton* button : {form->OddsFirstBtn, form->EvensFirstBtn}) {
            SCOPED_TRACE(button->text().toStdString());
            const QImage enabled = button->grab().toImage();
            const QRect inside = enabled.rect().adjusted(4, 4, -4, -4);
            const QColor face = Background(enabled, inside);
            EXPECT_LE(Distance(Ink(enabled, inside, face), palette.color(QPalette::Active, QPalette::ButtonText)), 24);

            button->setEnabled(false);
            Settle();
            const QImage disabled = button->grab().toImage();
            EXPECT_NE(disabled, enabled);
            const QColor disabledFace = Background(disabled, inside);
            EXPECT_LE(
                Distance(Ink(disabled, inside, disabledFace), palette.color(QPalette::Disabled, QPalette::ButtonText)),
                24);

            button->setEnabled(true);
            Settle();
            EXPECT_EQ(button->grab().toImage(), enabled) << "enabled again, it looks as it did enabled";
        }
    }
    QApplication::setPalette(saved);
}

// While the board has the keyboard focus (from the first display on, as
// here, or from the keyboard), the style's focus frame shows on the screen
// in a ring around it, and reads against the window in every scheme; once
// the focus is elsewhere the ring shows the window again. No pixel of the
// board itself changes with the focus.
TEST_F(GuiTest, TheBoardShowsAFocusFrameAroundItWhileItHasTheFocusInEveryScheme)
{
    ASSERT_EQ(QApplication::focusWidget(), form->StringGrid1) << "the board has no focus at the first display";
    const QRegion ring = form->StringGrid1->FocusFrameArea();
    ASSERT_FALSE(ring.isEmpty());
    ASSERT_FALSE(ring.intersects(form->StringGrid1->geometry()));
    const auto onScreen = [&](const QRect& area) {
        const QImage window = WindowOnScreen().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = window.devicePixelRatio();
        return window.copy(QRect((QPointF(area.topLeft()) * ratio).toPoint(), (QSizeF(area.size()) * ratio).toSize()));
    };
    const QPalette saved = QApplication::palette();
    bool first = true;
    for (const QPalette& palette : {saved, DarkPalette(), DistinctPalette()}) {
        const QColor window = palette.color(QPalette::Window);
        SCOPED_TRACE(window.name().toStdString());
        if (!first) {
            SwitchSchemeAsTheDesktopThemeDoes(palette);
            form->StringGrid1->setFocus(Qt::TabFocusReason);
            Settle();
        }
        first = false;
        ASSERT_TRUE(form->StringGrid1->hasFocus());
        const QImage boardFocused = onScreen(form->StringGrid1->geometry());
        std::vector<QImage> ringFocused;
        for (const QRect& part : ring) {
            ringFocused.push_back(onScreen(part));
            const QImage& shown = ringFocused.back();
            int faint = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    faint += ContrastRatio(shown.pixelColor(x, y), window) < 3.0 ? 1 : 0;
                }
            }
            EXPECT_EQ(faint, 0) << "pixels of the focus frame do not read against the window";
        }

        form->OddsFirstBtn->setFocus(Qt::TabFocusReason);
        Settle();
        std::size_t k = 0;
        for (const QRect& part : ring) {
            const QImage shown = onScreen(part);
            EXPECT_NE(shown, ringFocused[k++]) << "the focus frame stays when the focus has left";
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    ASSERT_EQ(shown.pixelColor(x, y), window) << "the ring shows no longer the window";
                }
            }
        }
        EXPECT_EQ(onScreen(form->StringGrid1->geometry()), boardFocused) << "the focus changed the board's pixels";
    }
    SwitchSchemeAsTheDesktopThemeDoes(saved);
}

} // namespace
