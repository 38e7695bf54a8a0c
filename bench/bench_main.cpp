// tessaval-bench: runs both searches headless and prints what they found and
// how long they took.
//
//   tessaval-bench              solutions, seconds and ns per arrangement
//   tessaval-bench --lines odd  the memo lines of the odd-first search only
//   tessaval-bench --lines even the memo lines of the even-first search only

#include "app/grid_search.h"
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using tessaval::app::TGridSearch;
using tessaval::app::TSearchView;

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
    void SetBoardCell(std::int32_t, std::int32_t, std::string_view) override {}
    void ProcessPendingEvents() override {}
    double Now() override { return tessaval::platform::Now(); }

private:
    bool Print;
};

int Usage()
{
    std::fputs("usage: tessaval-bench [--lines odd|even]\n", stderr);
    return 2;
}

void RunTimed(const char* name, bool oddsFirst)
{
    TBenchView view(false);
    TGridSearch search(view);
    const auto start = std::chrono::steady_clock::now();
    if (oddsFirst) {
        search.SearchOddsFirst();
    } else {
        search.SearchEvensFirst();
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%-10s solutions %d  seconds %.3f  ns/arrangement %.3f\n", name, search.Solutions(),
                seconds.count(), seconds.count() * 1e9 / ArrangementsPerSearch);
    std::fflush(stdout);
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
        if (which == "odd") {
            search.SearchOddsFirst();
        } else {
            search.SearchEvensFirst();
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc != 1) {
        return Usage();
    }
    RunTimed("odd-first", true);
    RunTimed("even-first", false);
    return 0;
}
