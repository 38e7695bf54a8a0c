// limited_run [--paste MB] [--no-search]: the program as its entry runs it
// (the module table, the start-up hooks, the main window, the message loop,
// the shut-down hooks), driven from within once its window shows: both
// searches by their buttons, a paste of a text of MB megabytes (10 unless
// told) into the memo by Ctrl+V (dropped on it where the clipboard takes no
// text), then the window's close. Error boxes are
// answered as they come, and their texts printed. Prints a line for each
// step and the address space the process took at its peak, and exits with
// the program's own status; with 2 where a step went wrong without the
// program failing (a search that did not list every solution, a refused
// paste that changed the memo, a paste that neither went in nor was refused).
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Answers every message box that shows, as a user would with its button.
void AnswerBoxes()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
            Say("error box: " + box->text().toStdString());
            ++BoxesAnswered;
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

void Paste()
{
    const std::string before = Form1->Memo1->toPlainText().toStdString();
    const int boxes = BoxesAnswered;
    {
        // Lines as long as the memo's solution lines.
        const QString line = QStringLiteral("1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15,\n");
        QString text;
        const qsizetype size = qsizetype(PasteMegabytes) * 1024 * 1024;
        text.reserve(size + line.size());
        while (text.size() < size) {
            text += line;
        }
        QGuiApplication::clipboard()->setText(text);
        Form1->Memo1->setFocus();
        Form1->Memo1->moveCursor(QTextCursor::End);
        if (QGuiApplication::clipboard()->text().size() == text.size()) {
            QTest::keyClick(Form1->Memo1, Qt::Key_V, Qt::ControlModifier);
        } else {
            // Where the clipboard takes nothing (a Wayland compositor with
            // no seat), the text is dropped on the memo instead.
            Say("paste: dropped, the clipboard takes no text here");
            QMimeData data;
            data.setText(text);
            text.clear();
            QWidget* viewport = Form1->Memo1->viewport();
            tessaval::testing::DropOn(viewport, viewport->rect().center(), data);
        }
    }
    QApplication::processEvents();
    const qsizetype grown = Form1->Memo1->document()->characterCount() - qsizetype(before.size()) - 1;
    // (characterCount counts the paragraph separators as characters too.)
    if (BoxesAnswered > boxes) {
        const bool unchanged = Form1->Memo1->toPlainText().toStdString() == before;
        Say(std::string("paste: refused, the memo ") + (unchanged ? "unchanged" : "CHANGED"));
        StepFailed = StepFailed || !unchanged;
    } else if (grown >= qsizetype(PasteMegabytes) * 1024 * 1024) {
        Say("paste: " + std::to_string(grown) + " characters inserted");
    } else {
        Say("paste: neither inserted nor refused (" + std::to_string(grown) + " characters)");
        StepFailed = true;
    }
    QGuiApplication::clipboard()->clear();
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
        Paste();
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
    tessaval::app::TModuleTable modules(tessaval::app::ProgramModules());
    const int status = tessaval::app::RunProgram(modules);
    Say("ended with status " + std::to_string(status));
    return status == 0 && StepFailed ? 2 : status;
}
