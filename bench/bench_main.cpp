// tessaval-bench: runs both searches headless and prints what they found and
// how long they took.
//
//   tessaval-bench              each search headless against the plain C
//                               search (tessaval-bench-c, built with cc -O2),
//                               in turns, three rounds; then the prime
//                               table's construction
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
// The window modes use the Qt platform that QT_QPA_PLATFORM names (offscreen
// when nothing is set and no display is up).

#include "bench_start.h"
#include "prime_table_timing.h"
#include "search_floor.h"

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"
#include "platform/desktop/display_check.h"
#include "platform/desktop/program_environment.h"
#include "search/grid_search.h"
#include "system/clock.h"
#include "system/number_text.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using tessaval::numbers::TVectorPath;
using tessaval::platform::TButton;
using tessaval::search::TBoard;
using tessaval::search::TGridSearch;
using tessaval::search::TSearchView;

constexpr double ArrangementsPerSearch = 1'625'702'400.0;

// A view that only reads the clock; with print set it writes each memo line.
class TBenchView final : public TSearchView {
public:
    explicit TBenchView(bool print)
        : Print(print)
    {
    }

    void ShowBusyCursor() override {}
    void ShowNormalCursor() override {}
    void ClearMemo() override {}
    void AddMemoLine(std::string_view text) override
    {
        if (Print) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fputc('\n', stdout);
        }
    }
    void SetCountText(std::string_view) override {}
    void SetTimeText(std::string_view) override {}
    void PaintStart() override {}
    void SetBoardCell(std::int32_t, std::int32_t, std::string_view) override {}
    void ProcessPendingEvents() override {}
    bool StopRequested() override { return false; }
    double Now() override { return tessaval::system::Now(); }
    std::string DecimalSeparator() override { return tessaval::system::ReadDecimalSeparator(); }

private:
    bool Print;
};

constexpr double ReportsPerSearch = 1496.0;

int Usage()
{
    std::fputs("usage: tessaval-bench [--rounds N | --lines odd|even | --gui | --soak | --start [N [PROGRAM...]]]\n",
               stderr);
    return 2;
}

template <class F>
double SecondsOf(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Search(TGridSearch& search, bool oddsFirst)
{
    if (oddsFirst) {
        search.SearchOddsFirst();
    } else {
        search.SearchEvensFirst();
    }
}

double RunHeadless(bool oddsFirst, std::int32_t& solutions)
{
    TBenchView view(false);
    TGridSearch search(view);
    const double seconds = SecondsOf([&] { Search(search, oddsFirst); });
    solutions = search.Solutions();
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// One run of the plain C search, the program tessaval-bench-c beside this
// one, as it reports itself.
struct TCSearchRun {
    bool Ran = false;
    int Solutions = 0;
    double Seconds = 0.0;
    int Board[17] = {};
};

// The folder this program runs from, where the build puts the programs it
// starts; empty where it cannot be read.
std::string BenchFolder()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return {};
    }
    std::string folder(self, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/'));
    return folder;
}

TCSearchRun RunCSearch(bool oddsFirst)
{
    TCSearchRun run;
    const std::string folder = BenchFolder();
    if (folder.empty()) {
        return run;
    }
    const std::string command = "'" + folder + "/tessaval-bench-c' " + (oddsFirst ? "odd" : "even");
    std::FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return run;
    }
    int fields = std::fscanf(output, "solutions %d seconds %lf board", &run.Solutions, &run.Seconds);
    for (int p = 1; p <= 16 && fields >= 2; ++p) {
        fields += std::fscanf(output, "%d", &run.Board[p]);
    }
    run.Ran = pclose(output) == 0 && fields == 18;
    return run;
}

// The scan paths this machine supports, the baseline first.
std::vector<TVectorPath> SupportedPaths()
{
    std::vector<TVectorPath> paths;
    for (const TVectorPath path : tessaval::numbers::VectorPaths) {
        if (tessaval::numbers::VectorPathSupported(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

struct TRange {
    double Median;
    double Low;
    double High;
};

TRange RangeOf(const std::vector<double>& values)
{
    return {Median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

// Each search headless and the plain C search, side by side: in every round
// each button's search runs once on every scan path this machine supports,
// the plain C search once, and the floor (the code streamed with no test)
// once for each path, in an order that turns by one place each round, so
// that a drift of the machine's speed falls on all alike.
int RunHeadlessAgainstC(int rounds)
{
    const std::vector<TVectorPath> paths = SupportedPaths();
    const std::size_t pathCount = paths.size();
    std::printf("headless search against the plain C search (cc -O2), %d rounds; the program takes the %s path\n",
                rounds, tessaval::numbers::VectorPathName(tessaval::numbers::BestVectorPath()));
    const tessaval::search::TEvenCode code = tessaval::search::BuildEvenCode();
    int status = 0;
    for (const bool oddsFirst : {true, false}) {
        const char* name = oddsFirst ? "odd-first" : "even-first";
        std::vector<double> cSeconds;
        std::vector<std::vector<double>> pathSeconds(pathCount), floorSeconds(pathCount);
        std::vector<std::vector<double>> overC(pathCount), overBaseline(pathCount), overFloor(pathCount);
        for (int round = 0; round < rounds; ++round) {
            // Job 0 is the C search, 1..n the paths' searches, n+1..2n the floors.
            const std::size_t jobs = 1 + 2 * pathCount;
            std::vector<double> seconds(jobs, 0.0);
            for (std::size_t turn = 0; turn < jobs; ++turn) {
                const std::size_t job = (turn + static_cast<std::size_t>(round)) % jobs;
                if (job == 0) {
                    const TCSearchRun c = RunCSearch(oddsFirst);
                    if (!c.Ran) {
                        std::fputs("tessaval-bench: the plain C search tessaval-bench-c did not run\n", stderr);
                        return 1;
                    }
                    seconds[0] = c.Seconds;
                    for (std::size_t p = 0; p < pathCount && round == 0; ++p) {
                        TBenchView view(false);
                        TGridSearch search(view);
                        search.UseScanPath(paths[p]);
                        Search(search, oddsFirst);
                        if (search.Solutions() != c.Solutions
                            || !std::equal(search.CurrentBoard().begin() + 1, search.CurrentBoard().end(),
                                           c.Board + 1)) {
                            std::fprintf(stderr,
                                         "tessaval-bench: %s %s: the program found %d solutions, the C search %d, "
                                         "or they ended on different boards\n",
                                         name, tessaval::numbers::VectorPathName(paths[p]), search.Solutions(),
                                         c.Solutions);
                            status = 1;
                        }
                    }
                } else if (job <= pathCount) {
                    TBenchView view(false);
                    TGridSearch search(view);
                    search.UseScanPath(paths[job - 1]);
                    seconds[job] = SecondsOf([&] { Search(search, oddsFirst); });
                } else {
                    std::uint32_t read = 0;
                    seconds[job] =
                        SecondsOf([&] { read = tessaval::bench::StreamEvenCode(paths[job - 1 - pathCount], code); });
                    if (read != 0xFFFFFFFFU) {
                        std::fputs("tessaval-bench: the floor did not read the whole code\n", stderr);
                        status = 1;
                    }
                }
            }
            cSeconds.push_back(seconds[0]);
            std::printf("%-10s round %d  C %.3f s", name, round + 1, seconds[0]);
            for (std::size_t p = 0; p < pathCount; ++p) {
                const double search = seconds[1 + p];
                const double floor = seconds[1 + pathCount + p];
                pathSeconds[p].push_back(search);
                floorSeconds[p].push_back(floor);
                overC[p].push_back(search / seconds[0]);
                overBaseline[p].push_back(search / seconds[1]);
                overFloor[p].push_back(search / floor);
                std::printf("  %s %.3f s (floor %.3f s)", tessaval::numbers::VectorPathName(paths[p]), search, floor);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        const double c = Median(cSeconds);
        std::printf("%-10s median C %.3f s (%.3f ns/arrangement)\n", name, c, c * 1e9 / ArrangementsPerSearch);
        for (std::size_t p = 0; p < pathCount; ++p) {
            const double search = Median(pathSeconds[p]);
            const double floor = Median(floorSeconds[p]);
            const TRange toC = RangeOf(overC[p]);
            const TRange toBaseline = RangeOf(overBaseline[p]);
            const TRange toFloor = RangeOf(overFloor[p]);
            std::printf("%-10s %-8s search %.3f s (%.3f ns/arrangement)  search/C %.4f (%.4f to %.4f)  "
                        "search/baseline %.3f (%.3f to %.3f)\n",
                        name, tessaval::numbers::VectorPathName(paths[p]), search, search * 1e9 / ArrangementsPerSearch,
                        toC.Median, toC.Low, toC.High, toBaseline.Median, toBaseline.Low, toBaseline.High);
            std::printf("%-10s %-8s floor  %.3f s (%.3f ns/arrangement)  search/floor %.2f (%.2f to %.2f)\n", name,
                        tessaval::numbers::VectorPathName(paths[p]), floor, floor * 1e9 / ArrangementsPerSearch,
                        toFloor.Median, toFloor.Low, toFloor.High);
        }
        std::fflush(stdout);
    }
    return status;
}

void RunPrimeTable()
{
    constexpr int Runs = 20;
    tessaval::bench::PrintPrimeTableTimes(Runs);
}

// The program as its entry starts it: every module, then the main window,
// shown, with its first activation done.
class TBenchProgram {
public:
    TBenchProgram()
    {
        Program.Start();
        tessaval::platform::Application->ShowMainForm();
        if (!QTest::qWaitForWindowExposed(tessaval::app::Form1)) {
            std::fputs("tessaval-bench: the window was not exposed\n", stderr);
        }
        QApplication::processEvents();
    }
    ~TBenchProgram() { Program.Stop(); }
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;

    tessaval::app::TForm1* Window() const { return tessaval::app::Form1; }

private:
    tessaval::modules::TModuleTable Modules{tessaval::app::ProgramModules()};
    tessaval::app::TProgram Program{Modules};
};

// Passes every operation on to the window and adds up the time each kind of
// operation takes, and the time spent in the reports: from a report's first
// operation to the end of its event handling.
class TTimedWindowView final : public TSearchView {
public:
    enum Kind { Cells, Memo, Labels, Events, Kinds };
    static constexpr const char* KindNames[Kinds] = {"cells", "memo line", "labels", "pending events"};

    explicit TTimedWindowView(TSearchView& window)
        : Window(window)
    {
    }

    double ReportSeconds = 0.0;
    double StartPaintSeconds = 0.0;
    double KindSeconds[Kinds] = {};

    void ShowBusyCursor() override { Window.ShowBusyCursor(); }
    void ShowNormalCursor() override { Window.ShowNormalCursor(); }
    void ClearMemo() override { Window.ClearMemo(); }
    void AddMemoLine(std::string_view text) override
    {
        Timed(Memo, [&] { Window.AddMemoLine(text); });
    }
    void SetCountText(std::string_view text) override
    {
        Timed(Labels, [&] { Window.SetCountText(text); });
    }
    void SetTimeText(std::string_view text) override
    {
        Timed(Labels, [&] { Window.SetTimeText(text); });
    }
    // The start's synchronous paint, timed on its own.
    void PaintStart() override
    {
        StartPaintSeconds += SecondsOf([&] { Window.PaintStart(); });
    }
    void SetBoardCell(std::int32_t column, std::int32_t row, std::string_view text) override
    {
        if (!InReport) {
            InReport = true;
            ReportStart = std::chrono::steady_clock::now();
        }
        Timed(Cells, [&] { Window.SetBoardCell(column, row, text); });
    }
    void ProcessPendingEvents() override
    {
        Timed(Events, [&] { Window.ProcessPendingEvents(); });
        ReportSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - ReportStart).count();
        InReport = false;
    }
    bool StopRequested() override { return Window.StopRequested(); }
    double Now() override { return Window.Now(); }
    std::string DecimalSeparator() override { return Window.DecimalSeparator(); }

private:
    template <class F>
    void Timed(Kind kind, F&& operation)
    {
        if (InReport) {
            KindSeconds[kind] += SecondsOf(operation);
        } else {
            operation();
        }
    }

    TSearchView& Window;
    bool InReport = false;
    std::chrono::steady_clock::time_point ReportStart;
};

// Counts the repaints of the board, which every report changes.
class TPaintCounter final : public QObject {
public:
    explicit TPaintCounter(QWidget* control)
        : Control(control)
    {
        Control->installEventFilter(this);
    }
    ~TPaintCounter() override { Control->removeEventFilter(this); }
    TPaintCounter(const TPaintCounter&) = delete;
    TPaintCounter& operator=(const TPaintCounter&) = delete;

    int Count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        Count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    QWidget* Control;
};

// The seconds in a run-time text such as "Run time    0.3 seconds", whatever
// its decimal separator; read without the process's locale.
double LabelSeconds(std::string text)
{
    for (char& c : text) {
        c = c == ',' ? '.' : c;
    }
    const std::size_t start = text.find_first_of("0123456789");
    double seconds = -1.0;
    if (start != std::string::npos) {
        std::from_chars(text.data() + start, text.data() + text.size(), seconds);
    }
    return seconds;
}

int RunGui()
{
    const TBenchProgram program;
    tessaval::app::TForm1* form = program.Window();
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    for (const bool oddsFirst : {true, false}) {
        const char* name = oddsFirst ? "odd-first" : "even-first";
        std::int32_t solutions = 0;
        const double headless = RunHeadless(oddsFirst, solutions);

        // Through the button, as a user runs it.
        TButton* button = oddsFirst ? form->OddsFirstBtn : form->EvensFirstBtn;
        TPaintCounter boardPaints(form->StringGrid1->viewport());
        const double window = SecondsOf([&] { button->click(); });
        const int repaints = boardPaints.Count;
        const std::string label = form->Label2->Caption();

        // The same search and window, with the reports timed on their own.
        TTimedWindowView timed(*form);
        TGridSearch search(timed);
        const double total = SecondsOf([&] { Search(search, oddsFirst); });
        const double perReport = timed.ReportSeconds / ReportsPerSearch;

        std::printf("%-10s headless %.3f s  window %.3f s  window/headless %.3f  board repaints %d for %d reports\n",
                    name, headless, window, window / headless, repaints, static_cast<int>(ReportsPerSearch));
        std::printf("%-10s reports %.3f s of %.3f s  %.3f ms per report  reports/search-only %.3f\n", name,
                    timed.ReportSeconds, total, perReport * 1e3, total / (total - timed.ReportSeconds));
        std::printf("%-10s start paint %.3f ms  start paint/per report %.3f\n", name, timed.StartPaintSeconds * 1e3,
                    timed.StartPaintSeconds / perReport);
        // The run time the window shows at the search's last solution, against
        // the plain C search run right after it.
        const TCSearchRun c = RunCSearch(oddsFirst);
        const double shown = LabelSeconds(label);
        if (c.Ran) {
            std::printf("%-10s run-time label \"%s\"  C %.3f s  label/C %.4f\n", name, label.c_str(), c.Seconds,
                        shown / c.Seconds);
        }
        std::printf("%-10s per report:", name);
        for (int k = 0; k < TTimedWindowView::Kinds; ++k) {
            std::printf("  %s %.3f ms", TTimedWindowView::KindNames[k], timed.KindSeconds[k] * 1e3 / ReportsPerSearch);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}

// A figure of /proc/self/status, in KiB: VmRSS (resident now) or VmHWM
// (the peak of resident memory).
long StatusKiB(std::string_view field)
{
    long value = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            const std::string_view text(line);
            if (text.substr(0, field.size()) == field && text.size() > field.size() && text[field.size()] == ':') {
                value = std::strtol(line + field.size() + 1, nullptr, 10);
                break;
            }
        }
        std::fclose(status);
    }
    return value;
}

long ResidentKiB()
{
    return StatusKiB("VmRSS");
}

int RunSoak()
{
    constexpr int Searches = 10;
    const TBenchProgram program;
    tessaval::app::TForm1* form = program.Window();
    std::printf("platform %s  resident before %ld KiB\n", qPrintable(QGuiApplication::platformName()), ResidentKiB());
    std::vector<long> resident;
    for (int i = 0; i < Searches; ++i) {
        TButton* button = i % 2 == 0 ? form->OddsFirstBtn : form->EvensFirstBtn;
        const double seconds = SecondsOf([&] { button->click(); });
        QApplication::processEvents();
        resident.push_back(ResidentKiB());
        std::printf("search %2d  %s  %.2f s  %d lines  resident %ld KiB\n", i + 1, i % 2 == 0 ? "odd " : "even",
                    seconds, form->Memo1->LineCount(), resident.back());
        std::fflush(stdout);
    }
    // The first two searches warm up both enumerations and the memo; growth
    // is measured over the rest.
    const double growth = static_cast<double>(resident.back() - resident[1]) / (Searches - 2);
    std::printf("peak resident %ld KiB  growth per search after the first two %.1f KiB\n", StatusKiB("VmHWM"), growth);
    return 0;
}

// Where nothing names a window system, the window modes run offscreen.
void UseOffscreenWithoutDisplay()
{
    if (!tessaval::platform::TDisplayEnvironment::Current().NamesAWindowSystem()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--lines") {
        const std::string_view which = argv[2];
        if (which != "odd" && which != "even") {
            return Usage();
        }
        TBenchView view(true);
        TGridSearch search(view);
        Search(search, which == "odd");
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--gui" || std::string_view(argv[1]) == "--soak")) {
        UseOffscreenWithoutDisplay();
        try {
            return std::string_view(argv[1]) == "--gui" ? RunGui() : RunSoak();
        } catch (...) {
            std::fprintf(stderr, "tessaval-bench: %s\n",
                         tessaval::platform::FailureMessage(std::current_exception()).c_str());
            return 1;
        }
    }
    if (argc >= 2 && std::string_view(argv[1]) == "--start") {
        const int rounds = argc >= 3 ? std::atoi(argv[2]) : 15;
        if (rounds < 1) {
            return Usage();
        }
        UseOffscreenWithoutDisplay();
        // The programs it starts lie beside this one.
        return tessaval::bench::RunStartupComparison(BenchFolder(), rounds,
                                                     std::vector<std::string>(argv + std::min(argc, 3), argv + argc));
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
    const int status = RunHeadlessAgainstC(rounds);
    RunPrimeTable();
    return status;
}
