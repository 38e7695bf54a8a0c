// The window in the language that the locale settings ask for: its texts,
// what assistive technology reads, the memo's context menu, the search's
// count and time, the refusals of a paste with the locale's digit grouping,
// and that every text shows whole in its control. The
// registration names the language the window is to speak
// (TESSAVAL_TEST_TEXTS: "de", or "en" for a locale without a translation)
// and the decimal separator of its locale's numbers (TESSAVAL_TEST_DECIMAL),
// which the language does not decide: the registrations also pair German
// texts with a point and English ones with a comma.

#include "address_space.h"
#include "drop_on.h"
#include "explanation.h"
#include "gui_fixture.h"

#include "app/version.h"
#include "search/grid_search.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <sys/resource.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tessaval::testing {
namespace {

// What the window shows in one language.
struct TLanguageTexts {
    std::string OddsButton;
    std::string EvensButton;
    std::string Count;
    std::string Time;   // with %1 for zero seconds
    std::string Credit; // with %1 for the short version
    std::string BoardName;
    std::string MemoName;
    std::vector<std::string> Memo;
    // The memo's context menu: some of its entries, without their
    // accelerators' marks and shortcuts.
    std::vector<std::string> MenuEntries;
    // The search's texts: at its start, after 1, 2 and 1496 solutions; the
    // time at its start (with %1 for zero seconds), and the words before and
    // after the seconds.
    std::string StartCount, OneSolution, TwoSolutions, AllSolutions, StartTime, BeforeSeconds, AfterSeconds;
};

const std::map<std::string, TLanguageTexts> Languages = {
    {"en",
     {"Search with Odd in top left corner",
      "Search with Even in top left corner",
      "0 Solutions found",
      "Run time: %1 seconds",
      "Tessaval %1  -  visit the Tessaval home page",
      "Board",
      "Explanation and solutions",
      EnglishExplanation,
      {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"},
      "0 solutions",
      "1 solutions found",
      "2 solutions found",
      "1496 solutions found",
      "Run time: %1",
      "Run time ",
      " seconds"}},
    {"de",
     {"Suche mit ungerader Zahl in der linken oberen Ecke",
      "Suche mit gerader Zahl in der linken oberen Ecke",
      "0 Lösungen gefunden",
      "Laufzeit: %1 Sekunden",
      "Tessaval %1  -  besuchen Sie die Tessaval-Homepage",
      "Spielbrett",
      "Erklärung und Lösungen",
      {"Bei diesem Rätsel sind die Zahlen 1 bis 16 so auf ein 4×4-Spielbrett",
       "zu legen, dass die Summe zweier waagerecht oder senkrecht",
       "benachbarter Felder stets eine Primzahl ist.",
       "",
       "Die beiden Schaltflächen rechts finden 2992 Lösungen (je 1496).",
       "Da 2 die einzige gerade Primzahl ist und die Summe zweier Felder",
       "mindestens 3 beträgt, muss jede dieser Primsummen ungerade",
       "sein. Die Summe zweier ungerader oder zweier gerader Zahlen ist",
       "gerade, also braucht jede Zahl Nachbarn der anderen Parität.",
       "Neben einer Reihe ungerade, gerade, ungerade, gerade muss eine",
       "Reihe gerade, ungerade, gerade, ungerade liegen. Das Spielbrett ist",
       "also wie ein Schachbrett gefärbt: Die Zahlen der einen Parität",
       "stehen auf den Feldern der einen Farbe, die der anderen Parität auf",
       "denen der anderen Farbe.",
       "",
       "Die erste Schaltfläche verteilt die 8 ungeraden Zahlen in allen",
       "Anordnungen auf die Felder für ungerade Zahlen und für jede davon",
       "die 8 geraden auf die Felder für gerade; dabei prüft sie die Summen",
       "benachbarter Paare auf Primzahlen. Die zweite vertauscht ungerade",
       "und gerade. Zählt man Drehungen und Spiegelungen als gleich, ist",
       "nur ein Achtel der Lösungen verschieden.",
       "",
       "Dieses Rätsel ist ein Klassiker der Unterhaltungsmathematik,",
       "überliefert in Sammlungen von Zahlenrätseln."},
      {"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen", "Löschen", "Alles auswählen"},
      "0 Lösungen",
      "1 Lösung gefunden",
      "2 Lösungen gefunden",
      "1496 Lösungen gefunden",
      "Laufzeit: %1",
      "Laufzeit ",
      " Sekunden"}},
};

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class LanguageTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        const auto language = Languages.find(Variable("TESSAVAL_TEST_TEXTS"));
        ASSERT_NE(language, Languages.end()) << "TESSAVAL_TEST_TEXTS names no language of the test";
        texts = &language->second;
        decimal = Variable("TESSAVAL_TEST_DECIMAL");
        ASSERT_FALSE(decimal.empty()) << "TESSAVAL_TEST_DECIMAL names no decimal separator";
    }

    // The text with %1 replaced by zero seconds in the locale's numbers.
    std::string WithZeroSeconds(const std::string& text) const
    {
        return QString::fromStdString(text).arg(QString::fromStdString("0" + decimal + "0")).toStdString();
    }

    // Whether the text is the run time of a search's report, its seconds
    // with one decimal after the locale's separator and no other separator.
    bool IsReportTime(const QString& text) const
    {
        const QString pattern = QRegularExpression::escape(QString::fromStdString(texts->BeforeSeconds))
            + QStringLiteral(" *[0-9]+") + QRegularExpression::escape(QString::fromStdString(decimal))
            + QStringLiteral("[0-9]") + QRegularExpression::escape(QString::fromStdString(texts->AfterSeconds));
        return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(text).hasMatch();
    }

    std::string Name(QWidget* control) const
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : "(none)";
    }

    // The controls the layout places, the credit line at its bottom included.
    std::vector<std::pair<const char*, QWidget*>> Controls() const
    {
        return {{"Label1", form->Label1},
                {"Label2", form->Label2},
                {"StringGrid1", form->StringGrid1},
                {"OddsFirstBtn", form->OddsFirstBtn},
                {"Memo1", form->Memo1},
                {"EvensFirstBtn", form->EvensFirstBtn},
                {"StaticText1", form->StaticText1}};
    }

    // Fails where a control's text does not show whole: a button's text
    // laid out inside the area its style gives the text, a label's and the
    // credit line's on one line inside the control.
    void ExpectEveryTextWhole() const
    {
        for (platform::TButton* button : {form->OddsFirstBtn, form->EvensFirstBtn}) {
            SCOPED_TRACE(button->text().toStdString());
            const QRect area = button->TextArea();
            const int flags = button->Wrapped() ? int(Qt::TextWordWrap) : 0;
            const QRect text = button->fontMetrics().boundingRect(QRect(QPoint(0, 0), QSize(area.width(), 1000)), flags,
                                                                  button->text());
            EXPECT_LE(text.width(), area.width()) << "the text is wider than the button";
            EXPECT_LE(text.height(), area.height()) << "the text is higher than the button";
            if (button->Wrapped()) {
                // The picture shows it on more lines: its letters' ink
                // reaches down further than one line's height.
                const QImage shown = button->grab().toImage();
                int top = shown.height();
                int bottom = -1;
                for (int y = 0; y < shown.height(); ++y) {
                    for (int x = 0; x < shown.width(); ++x) {
                        if (qGray(shown.pixel(x, y)) < 100) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                    }
                }
                EXPECT_GT((bottom - top + 1) / shown.devicePixelRatio(), button->fontMetrics().height())
                    << "the text is painted on one line";
            }
        }
        for (QLabel* label : {static_cast<QLabel*>(form->Label1), static_cast<QLabel*>(form->Label2),
                              static_cast<QLabel*>(form->StaticText1)}) {
            SCOPED_TRACE(label->text().toStdString());
            const QFontMetricsF metrics(label->font());
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
            EXPECT_LE(metrics.height(), label->contentsRect().height());
        }
    }

    // Fails where two controls overlap, or one reaches past the layout or
    // into the credit line at its bottom.
    void ExpectNoControlOverlaps() const
    {
        const QRect layout(QPoint(0, 0), form->LayoutSize());
        const auto controls = Controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            SCOPED_TRACE(controls[i].first);
            const QRect place = controls[i].second->geometry().translated(form->ScrollOffset());
            EXPECT_TRUE(layout.contains(place)) << "the control reaches past the layout";
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                EXPECT_FALSE(place.intersects(controls[j].second->geometry().translated(form->ScrollOffset())))
                    << "it overlaps " << controls[j].first;
            }
        }
    }

    const TLanguageTexts* texts = nullptr;
    std::string decimal;
};

// Records a label's text each time it is painted, which is what the user
// sees of it.
class TPaintedTexts : public QObject {
public:
    explicit TPaintedTexts(QLabel* label)
        : Label(label)
    {
        Label->installEventFilter(this);
    }
    ~TPaintedTexts() override { Label->removeEventFilter(this); }
    TPaintedTexts(const TPaintedTexts&) = delete;
    TPaintedTexts& operator=(const TPaintedTexts&) = delete;

    std::vector<QString> Texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Label && event->type() == QEvent::Paint) {
            Texts.push_back(Label->text());
        }
        return false;
    }

private:
    QPointer<QLabel> Label;
};

TEST_F(LanguageTest, EveryTextAndEveryNameIsInTheLanguageOfTheLocale)
{
    EXPECT_EQ(form->windowTitle(), "Tessaval");
    const std::string credit = QString::fromStdString(texts->Credit).arg(app::ProgramShortVersion).toStdString();
    struct Case {
        const char* control;
        QWidget* widget;
        std::string text;
        std::string name; // what a screen reader reads
    };
    for (const Case& c : {
             Case{"Label1", form->Label1, texts->Count, texts->Count},
             Case{"Label2", form->Label2, WithZeroSeconds(texts->Time), WithZeroSeconds(texts->Time)},
             Case{"OddsFirstBtn", form->OddsFirstBtn, texts->OddsButton, texts->OddsButton},
             Case{"EvensFirstBtn", form->EvensFirstBtn, texts->EvensButton, texts->EvensButton},
             Case{"StaticText1", form->StaticText1, credit, credit},
             Case{"StringGrid1", form->StringGrid1, "", texts->BoardName},
             Case{"Memo1", form->Memo1, "", texts->MemoName},
         }) {
        SCOPED_TRACE(c.control);
        if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(label->text().toStdString(), c.text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) {
            EXPECT_EQ(button->text().toStdString(), c.text);
        }
        EXPECT_EQ(Name(c.widget), c.name);
    }

    ASSERT_EQ(form->Memo1->document()->blockCount(), static_cast<int>(texts->Memo.size()));
    QTextBlock block = form->Memo1->document()->begin();
    for (std::size_t line = 0; line < texts->Memo.size(); ++line, block = block.next()) {
        EXPECT_EQ(block.text().toStdString(), texts->Memo[line]) << "line " << line + 1;
    }
}

// The count's plural forms for 1 and more, the run time with the separator
// the search hands on, as the search writes them, and as a search through
// the window leaves them on its labels.
TEST_F(LanguageTest, TheSearchCountsAndTimesInTheLanguageOfTheLocale)
{
    EXPECT_EQ(form->StartCountText(), texts->StartCount);
    EXPECT_EQ(form->CountText(1), texts->OneSolution);
    EXPECT_EQ(form->CountText(2), texts->TwoSolutions);
    EXPECT_EQ(form->CountText(1496), texts->AllSolutions);
    EXPECT_EQ(form->StartTimeText("#"), QString::fromStdString(texts->StartTime).arg("0#0").toStdString());
    // The seconds right-aligned in six characters, with the separator given.
    EXPECT_EQ(form->TimeText(12.34, "#"), texts->BeforeSeconds + "  12#3" + texts->AfterSeconds);

    // The last solution of the odd-first search, found at once.
    search::TGridSearch search(*form);
    search.SearchGridsFrom(search::OddPositions, search::EvenPositions, {15, 13, 9, 7, 5, 3, 11, 1});
    ASSERT_GE(search.Solutions(), 1);
    EXPECT_EQ(form->Label1->Caption(), form->CountText(search.Solutions()));
    EXPECT_TRUE(IsReportTime(form->Label2->text())) << form->Label2->Caption();
}

// The run time has the decimal separator of the locale's numbers, whatever
// the language, all through a search from the button: before the first
// search, as painted when the search starts, at a report while it runs, and
// after it.
TEST_F(LanguageTest, TheRunTimeKeepsTheSeparatorOfTheLocalesNumbersThroughASearch)
{
    EXPECT_EQ(form->Label2->text().toStdString(), WithZeroSeconds(texts->Time)) << "before the first search";

    const TPaintedTexts painted(form->Label2);
    QString atReport;
    // A zero timer runs where the search first handles events, at its first
    // report; the end it asks for stops the search after that report.
    bool reported = false;
    QTimer::singleShot(0, [&] {
        reported = form->Searching();
        atReport = form->Label2->text();
        platform::Application->Terminate();
    });
    QTest::mouseClick(form->OddsFirstBtn, Qt::LeftButton);
    ASSERT_TRUE(reported) << "the timer did not run during the search";
    EXPECT_FALSE(form->Searching());
    EXPECT_TRUE(IsReportTime(atReport)) << "at the first report: " << atReport.toStdString();
    EXPECT_TRUE(IsReportTime(form->Label2->text())) << "after the search: " << form->Label2->Caption();

    ASSERT_FALSE(painted.Texts.empty()) << "the search's start was not painted";
    EXPECT_EQ(painted.Texts.front().toStdString(), WithZeroSeconds(texts->StartTime)) << "as the search starts";
    for (std::size_t i = 1; i < painted.Texts.size(); ++i) {
        EXPECT_TRUE(IsReportTime(painted.Texts[i])) << "painted: " << painted.Texts[i].toStdString();
    }
}

// Every text shows whole and no control runs into another: as the window
// first shows, and with the longest texts a search writes.
TEST_F(LanguageTest, EveryTextShowsWholeInItsControlAndNoControlOverlapsAnother)
{
    ExpectEveryTextWhole();
    ExpectNoControlOverlaps();
    form->SetCountText(form->CountText(1496));
    form->SetTimeText(form->TimeText(99999.99, ","));
    Settle();
    ExpectEveryTextWhole();
    ExpectNoControlOverlaps();

    // The explanation: no line wider than the widest line of the English
    // text that the layout was made for, none wraps, and the memo holds them
    // all without scrolling.
    const QFontMetricsF metrics(form->Memo1->font());
    const QRegularExpression trailingSpaces(QStringLiteral(" +$"));
    qreal english = 0;
    for (const std::string& line : Languages.at("en").Memo) {
        english = std::max(english, metrics.horizontalAdvance(QString::fromStdString(line).remove(trailingSpaces)));
    }
    for (QTextBlock block = form->Memo1->document()->begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE(block.text().toStdString());
        EXPECT_LE(metrics.horizontalAdvance(QString(block.text()).remove(trailingSpaces)), english);
        EXPECT_EQ(block.layout()->lineCount(), 1) << "the line wraps";
    }
    EXPECT_EQ(form->Memo1->verticalScrollBar()->maximum(), 0) << "the explanation needs scrolling";
}

// A control that a text makes reach past the layout makes the layout grow
// to hold it; the credit line at its bottom spans it.
TEST_F(LanguageTest, TheLayoutGrowsToHoldAControlThatReachesPastIt)
{
    const QSize before = form->LayoutSize();
    form->Label2->SetCaption(form->TimeText(1e30, ","));
    ASSERT_GT(form->Label2->geometry().right(), before.width()) << "the text is not long enough to test with";
    form->HoldControls();
    EXPECT_EQ(form->LayoutSize(), QSize(form->Label2->geometry().right() + 1, before.height()));
    EXPECT_EQ(form->StaticText1->width(), std::max(form->LayoutSize().width(), form->width()));
    ExpectNoControlOverlaps();
}

// The memo's own context menu, opened as a right click opens it, comes from
// Qt in the same language.
TEST_F(LanguageTest, TheMemosContextMenuIsInTheLanguageOfTheLocale)
{
    QWidget* viewport = form->Memo1->viewport();
    const QPoint at(40, 40);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &click);
    ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }))
        << "no context menu opened";
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    std::vector<std::string> entries;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            entries.push_back(action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).toStdString());
        }
    }
    menu->close();
    SCOPED_TRACE(::testing::PrintToString(entries));
    for (const std::string& entry : texts->MenuEntries) {
        EXPECT_TRUE(std::find(entries.begin(), entries.end(), entry) != entries.end())
            << entry << " is not in the menu";
    }
}

// A paste refusal's text in the language of the texts, with its numbers
// grouped as the locale of the numbers groups digits, which may be another:
// "12,345" in the C locale (Qt's), "12.345" in Germany, "12’345" in
// Switzerland, "12 345" with a narrow no-break space in France.
struct TRefusalTexts {
    std::string LongLine; // for a line of 12345 characters
    std::string TooLarge; // for 10000000 bytes, with (\d+) for the MiB left
};

TRefusalTexts RefusalTexts(const std::string& language, const std::string& group)
{
    if (language == "de") {
        return {"Der Text wurde nicht in das Textfeld eingefügt: Er ergäbe eine Zeile von 12" + group
                    + "345 Zeichen, das Textfeld nimmt aber nur Zeilen von bis zu 10" + group
                    + "000 Zeichen. Teilen Sie den Text zuvor in kürzere Zeilen auf.",
                "Der Text wurde nicht in das Textfeld eingefügt: Seine 10" + group + "000" + group
                    + "000 Bytes bräuchten etwa 112 MiB Speicher, die Adressraumgrenze \\(ulimit\u00A0-\u2060v\\) "
                      "lässt dem Programm aber nur (\\d+) MiB\\."};
    }
    return {"The text was not inserted into the text box: it would make a line of 12" + group
                + "345 characters, and the text box takes lines of up to 10" + group
                + "000 characters. Break the text into shorter lines first.",
            "The text was not inserted into the text box: its 10" + group + "000" + group
                + "000 bytes would need about 112 MiB of memory, but the address-space limit "
                  "\\(ulimit\u00A0-\u2060v\\) leaves the program only (\\d+) MiB\\."};
}

// The digit group separator of each locale of numbers the registrations set.
const std::map<std::string, std::string> GroupSeparators = {
    {"C", ","}, {"de_DE", "."}, {"de_CH", "\u2019"}, {"fr_FR", "\u202F"}};

// The locale of the numbers: the first of LC_ALL, LC_NUMERIC and LANG that is set.
std::string NumbersLocale()
{
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        if (const std::string value = Variable(name); !value.empty()) {
            return value.substr(0, value.find('.'));
        }
    }
    return "C";
}

class RefusalTest : public LanguageTest {
protected:
    void SetUp() override
    {
        LanguageTest::SetUp();
        const std::string numbers = NumbersLocale();
        const auto group = GroupSeparators.find(numbers);
        ASSERT_NE(group, GroupSeparators.end()) << "no digit group separator for the locale " << numbers;
        expected = RefusalTexts(Variable("TESSAVAL_TEST_TEXTS"), group->second);
        platform::Application->SetErrorReporter([this](const std::string& message) { boxes.push_back(message); });
    }

    // Drops the text on the memo, emptied first, as another program's drag does.
    void Drop(const QString& text) const
    {
        form->Memo1->clear();
        QMimeData data;
        data.setText(text);
        DropOn(form->Memo1->viewport(), QPoint(4, 4), data);
        Settle();
    }

    TRefusalTexts expected;
    std::vector<std::string> boxes;
};

TEST_F(RefusalTest, ALineTooLongIsRefusedInTheLanguageOfTheLocale)
{
    Drop(QString(12345, QLatin1Char('7')));
    EXPECT_EQ(boxes, std::vector<std::string>{expected.LongLine});
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

// The text too large for what the address-space limit leaves, and
// "(ulimit -v)" in it never broken over two lines, however wide the box.
TEST_F(RefusalTest, TextTooLargeForTheMemoryLeftIsRefusedInTheLanguageOfTheLocale)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's allocator ends the process where an allocation fails";
#endif
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &unlimited), 0);
    const QString text(10'000'000, QLatin1Char('7'));
    rlimit tight = unlimited;
    tight.rlim_cur = AddressSpaceInUse() + 64 * 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    Drop(text);
    setrlimit(RLIMIT_AS, &unlimited);
    ASSERT_EQ(boxes.size(), 1U);
    const QString message = QString::fromStdString(boxes[0]);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QString::fromStdString(expected.TooLarge) + "$")
                    .match(message)
                    .hasMatch())
        << boxes[0];

    const qsizetype from = message.indexOf(QStringLiteral("(ulimit"));
    ASSERT_GE(from, 0);
    const qsizetype to = message.indexOf(QLatin1Char(')'), from);
    const QFontMetricsF metrics(QApplication::font("QMessageBox"));
    for (int width = int(metrics.horizontalAdvance(message.mid(from, to - from + 1))) + 1; width <= 800; ++width) {
        QTextLayout layout(message, QApplication::font("QMessageBox"));
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        while (layout.createLine().isValid()) {
            layout.lineAt(layout.lineCount() - 1).setLineWidth(width);
        }
        layout.endLayout();
        for (int i = 1; i < layout.lineCount(); ++i) {
            const int start = layout.lineAt(i).textStart();
            ASSERT_FALSE(start > from && start <= to) << "\"(ulimit -v)\" breaks at a width of " << width;
        }
    }
}

} // namespace
} // namespace tessaval::testing
