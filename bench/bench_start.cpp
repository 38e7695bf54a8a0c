#include "bench_start.h"

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessaval::bench {

namespace {

constexpr int Rounds = 15;
constexpr int ClientWidth = 784;
constexpr int ClientHeight = 534;

// Handles events until the window is exposed, which the toolkit answers by
// painting it and handing the picture to the display server, then waits for
// the server to have handled everything sent to it.
void WaitUntilOnScreen(QWidget& window)
{
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

// Tells the parent, and ends without tearing anything down: what is timed
// ends with the window on the screen.
[[noreturn]] void Mapped()
{
    std::fputs("mapped\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}

// Starts the bench as a child with the given mode, and returns the time in
// milliseconds until it said that its window is on the screen, or a negative
// number where it did not.
double TimeChild(const char* benchProgram, const char* which)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1.0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char mode[] = "--start-child";
    std::vector<char> kind(which, which + std::string_view(which).size() + 1);
    std::vector<char> program(benchProgram, benchProgram + std::string_view(benchProgram).size() + 1);
    char* arguments[] = {program.data(), mode, kind.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, benchProgram, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    double millis = -1.0;
    if (spawned == 0) {
        char text[16] = {};
        std::size_t got = 0;
        while (got < sizeof text - 1) {
            const ssize_t n = read(pipeEnds[0], text + got, sizeof text - 1 - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
            if (std::string_view(text, got).find('\n') != std::string_view::npos) {
                millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            millis = -1.0;
        }
    }
    close(pipeEnds[0]);
    return millis;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int RunStartupChild(const char* which)
{
    const std::string_view kind(which);
    if (kind == "program") {
        // The program's own start: every module's start-up hook, the
        // application object, the main window; then shown, as Run shows it.
        modules::TModuleTable modules(app::ProgramModules());
        app::TProgram program(modules);
        program.Start();
        platform::Application->ShowMainForm();
        WaitUntilOnScreen(*app::Form1);
        Mapped();
    }
    if (kind == "bare") {
        int argc = 1;
        char name[] = "tessaval-bench";
        char* argv[] = {name, nullptr};
        QApplication toolkit(argc, argv);
        QWidget window;
        window.resize(ClientWidth, ClientHeight);
        window.show();
        WaitUntilOnScreen(window);
        Mapped();
    }
    return 2;
}

int RunStartupComparison(const char* benchProgram)
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    std::printf("QT_QPA_PLATFORM=%s DISPLAY=%s WAYLAND_DISPLAY=%s\n", variable("QT_QPA_PLATFORM"), variable("DISPLAY"),
                variable("WAYLAND_DISPLAY"));
    std::vector<double> program;
    std::vector<double> bare;
    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round) {
        // Taking turns at going first, so that neither always finds the
        // files the other has just read in the cache.
        double p = 0.0;
        double b = 0.0;
        if (round % 2 == 0) {
            p = TimeChild(benchProgram, "program");
            b = TimeChild(benchProgram, "bare");
        } else {
            b = TimeChild(benchProgram, "bare");
            p = TimeChild(benchProgram, "program");
        }
        if (p < 0.0 || b < 0.0) {
            std::fputs("tessaval-bench: a window did not come up\n", stderr);
            return 1;
        }
        program.push_back(p);
        bare.push_back(b);
        ratios.push_back(p / b);
    }
    std::printf("to a mapped window, %d rounds: program median %.1f ms (best %.1f)  bare window median %.1f ms "
                "(best %.1f)  program/bare %.2f (median of the rounds' ratios %.2f)\n",
                Rounds, Median(program), *std::min_element(program.begin(), program.end()), Median(bare),
                *std::min_element(bare.begin(), bare.end()), Median(program) / Median(bare), Median(ratios));
    return 0;
}

} // namespace tessaval::bench
