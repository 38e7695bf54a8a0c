#include "recording_view.h"
#include "search_ends.h"
#include "test_oracles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace tessaval::search;
using namespace tessaval::testing;
using tessaval::numbers::TVectorPath;
using tessaval::numbers::VectorPathName;
using tessaval::numbers::VectorPaths;
using tessaval::numbers::VectorPathSupported;

namespace {

// Both full searches, once on each scan path this machine supports: every
// path is held to the same oracle. The searches of a path run once, shared by
// its tests.
class FullSearch : public ::testing::TestWithParam<TVectorPath> {
protected:
    struct Result {
        TRecordingView view;
        TBoard board{};
        std::int32_t solutions = 0;
    };

    void SetUp() override
    {
        if (!VectorPathSupported(GetParam())) {
            GTEST_SKIP() << "this processor has no " << VectorPathName(GetParam()) << " instructions";
        }
    }

    static const Result& Of(TVectorPath path, bool oddsFirst)
    {
        static std::map<std::pair<TVectorPath, bool>, std::unique_ptr<Result>> results;
        std::unique_ptr<Result>& result = results[{path, oddsFirst}];
        if (!result) {
            result = std::make_unique<Result>();
            TGridSearch search(result->view);
            search.UseScanPath(path);
            if (oddsFirst) {
                search.SearchOddsFirst();
            } else {
                search.SearchEvensFirst();
            }
            result->board = search.CurrentBoard();
            result->solutions = search.Solutions();
        }
        return *result;
    }

    static void ExpectOperationCounts(const TRecordingView& view)
    {
        std::map<Op, int> counts;
        for (const Call& c : view.calls) {
            ++counts[c.op];
        }
        EXPECT_EQ(counts[Op::BusyCursor], 1);
        EXPECT_EQ(counts[Op::NormalCursor], 1);
        EXPECT_EQ(counts[Op::ClearMemo], 1);
        EXPECT_EQ(counts[Op::PaintStart], 1);
        EXPECT_EQ(counts[Op::AddMemoLine], 1496);
        EXPECT_EQ(counts[Op::SetCell], 1496 * 16);
        EXPECT_EQ(counts[Op::SetCount], 1 + 1496);
        EXPECT_EQ(counts[Op::SetTime], 1 + 1496);
        EXPECT_EQ(counts[Op::Now], 1 + 1496);
        EXPECT_EQ(counts[Op::Pending], 1496);
    }

    static void ExpectStartAndEnd(const TRecordingView& view, const std::string& firstLine)
    {
        const std::vector<Call> start = {{Op::BusyCursor, ""},          {Op::ClearMemo, ""},
                                         {Op::SetCount, "0 solutions"}, {Op::SetTime, "Run time: 0.0"},
                                         {Op::PaintStart, ""},          {Op::Now, ""}};
        const auto report = static_cast<std::ptrdiff_t>(start.size());
        ASSERT_GE(view.calls.size(), start.size() + 21);
        EXPECT_EQ(std::vector<Call>(view.calls.begin(), view.calls.begin() + report), start);

        // The first report: 16 cells row by row, then line, count, clock, time, events.
        const std::vector<int> values = Values(firstLine);
        for (int p = 0; p < 16; ++p) {
            EXPECT_EQ(view.calls[static_cast<std::size_t>(report + p)],
                      (Call{Op::SetCell,
                            std::to_string(p % 4) + "," + std::to_string(p / 4) + "=" + std::to_string(values[p])}));
        }
        const std::vector<Call> restOfReport = {{Op::AddMemoLine, firstLine},
                                                {Op::SetCount, "1 solutions found"},
                                                {Op::Now, ""},
                                                {Op::SetTime, "Run time    0.0 seconds"},
                                                {Op::Pending, ""}};
        EXPECT_EQ(std::vector<Call>(view.calls.begin() + report + 16, view.calls.begin() + report + 21), restOfReport);

        const std::vector<Call> end = {{Op::SetCount, "1496 solutions found"},
                                       {Op::Now, ""},
                                       {Op::SetTime, "Run time    1.5 seconds"},
                                       {Op::Pending, ""},
                                       {Op::NormalCursor, ""}};
        EXPECT_EQ(std::vector<Call>(view.calls.end() - 5, view.calls.end()), end);
    }

    static void ExpectLineForm(const TRecordingView& view)
    {
        for (const std::string& line : view.memo) {
            ASSERT_EQ(line.size(), 54U) << line;
            ASSERT_EQ(line.back(), ',') << line;
            std::vector<int> values = Values(line);
            std::sort(values.begin(), values.end());
            ASSERT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})) << line;
        }
    }
};

TEST_P(FullSearch, EachButtonFindsItsSolutionsInOrder)
{
    const Result* odd = &Of(GetParam(), true);
    const Result* even = &Of(GetParam(), false);
    struct Expected {
        const char* name;
        const Result* result;
        std::vector<int> first, second, last;
        const char* rows;
        TBoard board; // the last arrangement examined: both colours descending
    };
    const std::vector<Expected> searches = {
        {"odd-first",
         odd,
         {1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15},
         {1, 10, 7, 6, 2, 3, 16, 13, 11, 8, 15, 4, 12, 5, 14, 9},
         OddFirstEnd.last,
         "15 4 13 6 / 14 9 10 7 / 5 8 3 16 / 12 11 2 1",
         OddFirstEnd.board},
        {"even-first",
         even,
         {16, 1, 6, 7, 3, 2, 11, 12, 10, 9, 8, 5, 13, 4, 15, 14},
         {16, 1, 12, 7, 3, 2, 11, 6, 10, 9, 8, 5, 13, 4, 15, 14},
         EvenFirstEnd.last,
         "14 15 16 13 / 9 4 7 6 / 10 1 12 11 / 3 2 5 8",
         EvenFirstEnd.board},
    };
    for (const Expected& e : searches) {
        SCOPED_TRACE(e.name);
        const TRecordingView& view = e.result->view;
        EXPECT_EQ(e.result->solutions, 1496);
        ASSERT_EQ(view.memo.size(), 1496U);
        EXPECT_EQ(view.memo[0], Line(e.first));
        EXPECT_EQ(view.memo[1], Line(e.second));
        EXPECT_EQ(view.memo[1495], Line(e.last));
        EXPECT_EQ(view.GridRows(), e.rows);
        EXPECT_EQ(view.countText, "1496 solutions found");
        EXPECT_EQ(e.result->board, e.board);
        ExpectOperationCounts(view);
        ExpectStartAndEnd(view, view.memo[0]);
        ExpectLineForm(view);
    }
}

// Every line is a solution by a prime test of its own, and the lines come in
// the search's order, strictly: by the odd numbers on their squares, then by
// the even numbers on theirs, each in the order of its position table.
TEST_P(FullSearch, EveryLineIsASolutionAndTheyComeInTheSearchOrder)
{
    for (const bool oddsFirst : {true, false}) {
        SCOPED_TRACE(oddsFirst ? "odd-first" : "even-first");
        const TPositionTable& oddAt = oddsFirst ? OddPositions : EvenPositions;
        const TPositionTable& evenAt = oddsFirst ? EvenPositions : OddPositions;
        std::vector<int> previous;
        for (const std::string& line : Of(GetParam(), oddsFirst).view.memo) {
            const std::vector<int> values = Values(line);
            ASSERT_EQ(values.size(), 16U) << line;
            for (int p = 0; p < 16; ++p) {
                ASSERT_TRUE(p % 4 == 3 || IsPrime(values[p] + values[p + 1])) << line;
                ASSERT_TRUE(p >= 12 || IsPrime(values[p] + values[p + 4])) << line;
            }
            std::vector<int> key;
            for (const std::int32_t position : oddAt) {
                key.push_back(values[static_cast<std::size_t>(position - 1)]);
            }
            for (const std::int32_t position : evenAt) {
                key.push_back(values[static_cast<std::size_t>(position - 1)]);
            }
            ASSERT_LT(previous, key) << line;
            previous = key;
        }
    }
}

TEST_P(FullSearch, TheTwoSearchesAreMirrorImagesAndFormThe374Classes)
{
    const Result* odd = &Of(GetParam(), true);
    const Result* even = &Of(GetParam(), false);
    using Grid = std::vector<int>;
    auto transform = [](const Grid& g, auto map) {
        Grid out(16);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                const auto [r2, c2] = map(r, c);
                out[r2 * 4 + c2] = g[r * 4 + c];
            }
        }
        return out;
    };
    auto mirror = [&](const Grid& g) { return transform(g, [](int r, int c) { return std::pair{r, 3 - c}; }); };
    auto rotate = [&](const Grid& g) { return transform(g, [](int r, int c) { return std::pair{c, 3 - r}; }); };

    std::set<Grid> oddSet, evenSet, mirrored;
    for (const std::string& line : odd->view.memo) {
        oddSet.insert(Values(line));
        mirrored.insert(mirror(Values(line)));
    }
    for (const std::string& line : even->view.memo) {
        evenSet.insert(Values(line));
    }
    EXPECT_EQ(oddSet.size(), 1496U);
    EXPECT_EQ(mirrored, evenSet);

    std::set<Grid> all = oddSet;
    all.insert(evenSet.begin(), evenSet.end());
    EXPECT_EQ(all.size(), 2992U) << "the searches share a solution";

    std::set<Grid> classes;
    for (const Grid& g : all) {
        Grid best = g, cur = g;
        for (int turn = 0; turn < 4; ++turn) {
            best = std::min({best, cur, mirror(cur)});
            cur = rotate(cur);
        }
        classes.insert(best);
    }
    EXPECT_EQ(classes.size(), 374U);
}

INSTANTIATE_TEST_SUITE_P(EachPath, FullSearch, ::testing::ValuesIn(VectorPaths),
                         [](const ::testing::TestParamInfo<TVectorPath>& info) { return VectorPathName(info.param); });

} // namespace
