// tessaval-bench: runs both searches headless and prints what they found and
// how long they took.
//
//   tessaval-bench              each search headless against the plain C
//                               search (tessaval-bench-c, built with the C
//                               compiler at -O2), in turns, three rounds;
//                               then the prime table's construction
//   tessaval-bench --rounds N   the same with N rounds
//   tessaval-bench --lines odd  the memo lines of the odd-first search only
//   tessaval-bench --lines even the memo lines of the even-first search only
//   tessaval-bench --gui        each search headless, then through the real
//                               window, and the window's cost per report
//   tessaval-bench --soak       ten searches through the real window, the
//                               buttons taking turns, with the memory after each
//   tessaval-bench --start [N [PROGRAM...]]
//                               the time to the program's window on the screen
//                               against a bare window and a window with one
//                               line of text, each a fresh process, in turns,
//                               15 rounds or N; with the other programs named
//                               (an older build's tessaval-bench-program) in
//                               the same turns
//
// The window modes (--gui, --soak, --start) are built where the window is
// built for Linux; elsewhere the bench says that the mode is not built in
// and exits with status 2. They use the Qt platform that QT_QPA_PLATFORM
// names (offscreen when nothing is set and no display is up).

#include "bench_headless.h"
#include "prime_table_timing.h"

#if TESSAVAL_BENCH_WINDOW_MODES
#include "bench_gui.h"
#include "bench_soak.h"
#include "bench_start.h"
#include "bench_system.h"

#include "platform/application.h"
#include "platform/desktop/x11_wayland/display_check.h"

#include <QByteArray>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Usage()
{
    std::fputs(
        TESSAVAL_BENCH_WINDOW_MODES
            ? "usage: tessaval-bench [--rounds N | --lines odd|even | --gui | --soak | --start [N [PROGRAM...]]]\n"
            : "usage: tessaval-bench [--rounds N | --lines odd|even]\n",
        stderr);
    return 2;
}

bool IsWindowMode(std::string_view argument)
{
    return argument == "--gui" || argument == "--soak" || argument == "--start";
}

#if TESSAVAL_BENCH_WINDOW_MODES

// Where nothing names a window system, the window modes run offscreen.
void UseOffscreenWithoutDisplay()
{
    if (!tessaval::platform::TDisplayEnvironment::Current().NamesAWindowSystem()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

int RunWindowMode(int argc, char** argv)
{
    const std::string_view mode = argv[1];
    if (mode == "--gui" || mode == "--soak") {
        if (argc != 2) {
            return Usage();
        }
        UseOffscreenWithoutDisplay();
        try {
            return mode == "--gui" ? tessaval::bench::RunGui() : tessaval::bench::RunSoak();
        } catch (...) {
            std::fprintf(stderr, "tessaval-bench: %s\n",
                         tessaval::platform::FailureMessage(std::current_exception()).c_str());
            return 1;
        }
    }
    const int rounds = argc >= 3 ? std::atoi(argv[2]) : 15;
    if (rounds < 1) {
        return Usage();
    }
    UseOffscreenWithoutDisplay();
    // The programs it starts lie beside this one.
    return tessaval::bench::RunStartupComparison(tessaval::bench::BenchFolder(), rounds,
                                                 std::vector<std::string>(argv + std::min(argc, 3), argv + argc));
}

#else

int RunWindowMode(int, char** argv)
{
    // The build says why: no window, or a system the modes are not made for.
    std::fprintf(stderr, "tessaval-bench: %s is not built in: %s; this bench runs the headless searches alone\n",
                 argv[1], TESSAVAL_BENCH_WINDOW_MODES_LEFT_OUT);
    return 2;
}

#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--lines") {
        const std::string_view which = argv[2];
        if (which != "odd" && which != "even") {
            return Usage();
        }
        return tessaval::bench::PrintMemoLines(which == "odd");
    }
    if (argc >= 2 && IsWindowMode(argv[1])) {
        return RunWindowMode(argc, argv);
    }
    int rounds = 3;
    if (argc == 3 && std::string_view(argv[1]) == "--rounds") {
        rounds = std::atoi(argv[2]);
        if (rounds < 1) {
            return Usage();
        }
    } else if (argc != 1) {
        return Usage();
    }
    const int status = tessaval::bench::RunHeadlessAgainstC(rounds);
    tessaval::bench::PrintPrimeTableTimes(20);
    return status;
}
