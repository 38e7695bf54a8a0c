// limited_run [--paste MB] [--no-search]: the program as its entry runs it
// (the module table, the start-up hooks, the main window, the message loop,
// the shut-down hooks), driven from within once its window shows: both
// searches by their buttons, a paste of a text of MB megabytes (10 unless
// told) into the memo by Ctrl+V (dropped on it where the clipboard takes no
// text), offered as another program offers it, then the window's close. Error boxes are
// answered as they come, and their texts printed. Prints a line for each
// step and the address space the process took at its peak, and exits with
// the program's own status; with 2 where a step went wrong without the
// program failing (a search that did not list every solution, a refused
// paste that changed the memo or was refused by another box than the memo's
// own refusal, a paste that neither went in nor was refused).
//
// The memory-limit test runs it under address-space limits (ulimit -v) on
// real display servers.

#include "drop_on.h"

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

using tessaval::app::Form1;

int PasteMegabytes = 10;
bool RunSearches = true;
bool StepFailed = false;

// A figure of /proc/self/status in KiB, such as VmPeak.
long StatusKiB(const char* field)
{
    long value = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                value = std::strtol(line + length + 1, nullptr, 10);
            }
        }
        std::fclose(status);
    }
    return value;
}

void Say(const std::string& line)
{
    std::printf("%s (peak %ld MiB)\n", line.c_str(), StatusKiB("VmPeak") / 1024);
    std::fflush(stdout);
}

int BoxesAnswered = 0;
// Boxes that gave the memo's own refusal of a paste.
int Refusals = 0;
constexpr const char* PasteRefusal = "The text was not inserted into the text box: ";

// Answers every message box that shows, as a user would with its button.
void AnswerBoxes()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
            Say("error box: " + box->text().toStdString());
            ++BoxesAnswered;
            Refusals += box->text().startsWith(QLatin1String(PasteRefusal)) ? 1 : 0;
            box->done(QMessageBox::Ok);
        }
    }
}

void Search(QWidget* button, const char* name)
{
    QTest::mouseClick(button, Qt::LeftButton);
    const int lines = Form1->Memo1->LineCount();
    Say(std::string(name) + ": " + std::to_string(lines) + " lines");
    if (lines != 1496 && BoxesAnswered == 0) {
        StepFailed = true;
    }
}

// Plain text as another program offers it on the clipboard or in a drop:
// bytes, made afresh each time they are asked for, as a transfer from that
// program makes them, which QMimeData::text() then converts.
class TOtherProgramsText final : public QMimeData {
public:
    explicit TOtherProgramsText(qsizetype size)
        : Size(size)
    {
    }
    // Whole lines, at least the size asked for.
    static qsizetype Rounded(qsizetype size) { return (size + LineLength - 1) / LineLength * LineLength; }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& format) const override { return format == QLatin1String("text/plain"); }

    // Whether the memo's text after the paste holds the text besides what it
    // held before (a drop inserts it where it is dropped).
    bool InsertedAfter(const QString& before, const QString& after) const
    {
        return after.size() == before.size() + Size && after.contains(QLatin1String(Line));
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType /*type*/) const override
    {
        if (format != QLatin1String("text/plain")) {
            return {};
        }
        QByteArray bytes;
        bytes.reserve(Size);
        while (bytes.size() < Size) {
            bytes += Line;
        }
        return bytes;
    }

private:
    // Lines as long as the memo's solution lines.
    static constexpr const char* Line = "1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15,\n";
    static constexpr qsizetype LineLength = std::char_traits<char>::length(Line);
    qsizetype Size;
};

void Paste()
{
    const QString before = Form1->Memo1->toPlainText();
    const int boxes = BoxesAnswered;
    Refusals = 0;
    const qsizetype size = TOtherProgramsText::Rounded(qsizetype(PasteMegabytes) * 1024 * 1024);
    auto* data = new TOtherProgramsText(size);
    QGuiApplication::clipboard()->setMimeData(data);
    Form1->Memo1->setFocus();
    Form1->Memo1->moveCursor(QTextCursor::End);
    bool inserted = false;
    if (QGuiApplication::clipboard()->mimeData() == data) {
        QTest::keyClick(Form1->Memo1, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        inserted = data->InsertedAfter(before, Form1->Memo1->toPlainText());
        QGuiApplication::clipboard()->clear();
    } else {
        // Where the clipboard takes nothing (a Wayland compositor with no
        // seat, which leaves the data to its owner), the text is dropped on
        // the memo instead.
        Say("paste: dropped, the clipboard takes no text here");
        QWidget* viewport = Form1->Memo1->viewport();
        tessaval::testing::DropOn(viewport, viewport->rect().center(), *data);
        QApplication::processEvents();
        inserted = data->InsertedAfter(before, Form1->Memo1->toPlainText());
        delete data;
    }
    if (BoxesAnswered > boxes) {
        // Refused by the program's own message, with the memo unchanged.
        const bool unchanged = Form1->Memo1->toPlainText() == before;
        const bool own = Refusals == BoxesAnswered - boxes;
        Say(std::string("paste: refused, the memo ") + (unchanged ? "unchanged" : "CHANGED")
            + (own ? "" : ", with a box that is not the program's refusal"));
        StepFailed = StepFailed || !unchanged || !own;
    } else if (inserted) {
        Say("paste: " + std::to_string(size) + " characters inserted");
    } else {
        Say("paste: neither inserted nor refused (" + std::to_string(Form1->Memo1->toPlainText().size() - before.size())
            + " characters more)");
        StepFailed = true;
    }
}

void Drive()
{
    auto* boxes = new QTimer(QCoreApplication::instance());
    QObject::connect(boxes, &QTimer::timeout, AnswerBoxes);
    boxes->start(50);
    if (!QTest::qWaitForWindowExposed(Form1)) {
        Say("the window did not show");
        StepFailed = true;
    }
    Say("started");
    if (RunSearches) {
        Search(Form1->OddsFirstBtn, "odd-first");
        Search(Form1->EvensFirstBtn, "even-first");
    }
    if (PasteMegabytes > 0) {
        // At the limit the driver's own allocations, and Qt's for it (the
        // clipboard's offer, the text before), can fail before the program is
        // asked anything: seen on sway with no mebibyte left. The program
        // shows that failure in its error box and goes on; the drive says so
        // and goes on to the close, where it would otherwise leave the
        // program waiting for a user.
        try {
            Paste();
        } catch (const std::bad_alloc&) {
            Say("paste: the driver ran out of memory before the paste reached the memo");
        }
    }
    Form1->close();
}

// Called once Qt's application object exists: the drive starts when the
// message loop runs, after the main window has been shown.
void ScheduleDrive()
{
    QTimer::singleShot(0, Drive);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(ScheduleDrive)

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--paste") == 0 && i + 1 < argc) {
            PasteMegabytes = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--no-search") == 0) {
            RunSearches = false;
        } else {
            std::fprintf(stderr, "usage: limited_run [--paste MB] [--no-search]\n");
            return 2;
        }
    }
    tessaval::modules::TModuleTable modules(tessaval::app::ProgramModules());
    const int status = tessaval::app::RunProgram(modules);
    Say("ended with status " + std::to_string(status));
    return status == 0 && StepFailed ? 2 : status;
}
