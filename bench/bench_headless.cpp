#include "bench_headless.h"

#include "bench_system.h"
#include "search_floor.h"
#include "statistics.h"

#include "numbers/vector_path.h"
#include "search/search_view.h"
#include "system/clock.h"
#include "system/number_text.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace tessaval::bench {

namespace {

using numbers::TVectorPath;
using search::TGridSearch;
using search::TSearchView;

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

} // namespace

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

TCSearchRun RunCSearch(bool oddsFirst)
{
    TCSearchRun run;
    std::FILE* output = StartCSearch(oddsFirst);
    if (output == nullptr) {
        return run;
    }
    int fields = std::fscanf(output, "solutions %d seconds %lf board", &run.Solutions, &run.Seconds);
    for (int p = 1; p <= 16 && fields >= 2; ++p) {
        fields += std::fscanf(output, "%d", &run.Board[p]);
    }
    run.Ran = EndCSearch(output) && fields == 18;
    return run;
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
    std::printf("headless search against the plain C search (%s), %d rounds; the program takes the %s path\n",
                TESSAVAL_PLAIN_C_BUILD, rounds, tessaval::numbers::VectorPathName(tessaval::numbers::BestVectorPath()));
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

int PrintMemoLines(bool oddsFirst)
{
    WriteStdoutUntranslated();
    TBenchView view(true);
    TGridSearch search(view);
    Search(search, oddsFirst);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace tessaval::bench
