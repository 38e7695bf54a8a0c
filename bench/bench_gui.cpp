#include "bench_gui.h"

#include "bench_headless.h"
#include "bench_program.h"

#include "search/grid_search.h"
#include "search/search_view.h"

#include <QEvent>
#include <QGuiApplication>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tessaval::bench {

namespace {

using platform::TButton;
using search::TGridSearch;
using search::TSearchView;

constexpr double ReportsPerSearch = 1496.0;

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

} // namespace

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

} // namespace tessaval::bench
