#include "recording_view.h"
#include "search_ends.h"
#include "test_oracles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tessaval::search;
using namespace tessaval::testing;
using tessaval::numbers::TVectorPath;
using tessaval::numbers::VectorPathName;
using tessaval::numbers::VectorPaths;
using tessaval::numbers::VectorPathSupported;

using tessaval::testing::IsPrime;

namespace {

TEST(PositionTables, HoldTheTwoColourClassesOfTheBoardInReadingOrder)
{
    // The colour of the top-left square is where row + column is even.
    std::vector<std::int32_t> topLeftColour, otherColour;
    for (std::int32_t p = 1; p <= 16; ++p) {
        const std::int32_t row = (p - 1) / 4;
        const std::int32_t column = (p - 1) % 4;
        ((row + column) % 2 == 0 ? topLeftColour : otherColour).push_back(p);
    }
    EXPECT_EQ(std::vector<std::int32_t>(OddPositions.begin(), OddPositions.end()), topLeftColour);
    EXPECT_EQ(std::vector<std::int32_t>(EvenPositions.begin(), EvenPositions.end()), otherColour);
}

TEST(PairTest, RejectsExactlyTheOddCompositeSumsFrom3To31)
{
    std::uint64_t composites = 0;
    for (int sum = 3; sum <= 31; sum += 2) {
        if (!IsPrime(sum)) {
            composites |= 1ULL << sum;
        }
    }
    EXPECT_EQ(CompositeSums, composites);

    // On a checkerboard of an odd x and an even y with a prime sum, positions
    // 12 and 16 get an even a and an odd b with the sum under test whose other
    // neighbours (x at 8 and 11, y at 15) still give primes: odd and even
    // alternate, and (12, 16) is the only pair that can fail.
    for (int sum = 3; sum <= 31; sum += 2) {
        SCOPED_TRACE(sum);
        TBoard board{};
        for (int x = 1; x <= 15 && board[12] == 0; x += 2) {
            for (int y = 2; y <= 16 && board[12] == 0; y += 2) {
                for (int a = 2; a <= 16 && board[12] == 0; a += 2) {
                    const int b = sum - a;
                    if (b >= 1 && b <= 16 && IsPrime(x + y) && IsPrime(a + x) && IsPrime(b + y)) {
                        for (int p = 1; p <= 16; ++p) {
                            board[p] = ((p - 1) / 4 + (p - 1) % 4) % 2 == 0 ? x : y;
                        }
                        board[12] = a;
                        board[16] = b;
                    }
                }
            }
        }
        ASSERT_NE(board[12], 0) << "no values for this sum";
        EXPECT_EQ(PairTest(board), IsPrime(sum));
        EXPECT_EQ(FirstFailingPair(board), IsPrime(sum) ? 24 : PairIndex(12, 16));
    }
}

TEST(PairTest, FirstOddFirstArrangementFailsAtTheNinthPair)
{
    const TBoard board = BoardOf({1, 2, 3, 4, 6, 5, 8, 7, 9, 10, 11, 12, 14, 13, 16, 15});
    EXPECT_EQ(FirstFailingPair(board), 8);
    EXPECT_EQ(NeighbourPairs[8].First, 5);
    EXPECT_EQ(NeighbourPairs[8].Second, 9);
    EXPECT_FALSE(PairTest(board));
}

TEST(PairTest, EachCompositeSumRejectsAndAKnownSolutionPasses)
{
    EXPECT_TRUE(PairTest(BoardOf({1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15})));

    // A checkerboard of 1s and 2s has only the prime sum 3. Positions 12 and 16
    // get values whose other neighbours still sum to primes, so (12, 16) is the
    // only failing pair.
    struct Case {
        int sum, at12, at16;
    };
    for (const Case c : {Case{9, 4, 5}, Case{15, 4, 11}, Case{21, 10, 11}, Case{25, 10, 15}, Case{27, 12, 15}}) {
        SCOPED_TRACE(c.sum);
        TBoard board{};
        for (int p = 1; p <= 16; ++p) {
            board[p] = ((p - 1) / 4 + (p - 1) % 4) % 2 == 0 ? 1 : 2;
        }
        ASSERT_TRUE(PairTest(board));
        board[12] = c.at12;
        board[16] = c.at16;
        EXPECT_EQ(FirstFailingPair(board), PairIndex(12, 16));
        EXPECT_FALSE(PairTest(board));
    }
}

// The paths this machine can run, the baseline first.
std::vector<TVectorPath> SupportedPaths()
{
    std::vector<TVectorPath> paths;
    for (const TVectorPath path : VectorPaths) {
        if (VectorPathSupported(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

// Each case of a table with each supported path.
template <class TCases>
auto EachPath(const TCases& cases)
{
    std::vector<std::pair<std::ranges::range_value_t<TCases>, TVectorPath>> runs;
    for (const auto& c : cases) {
        for (const TVectorPath path : SupportedPaths()) {
            runs.emplace_back(c, path);
        }
    }
    return runs;
}

TEST(EvenCode, HoldsEveryEvenArrangementInLexicographicOrderOneBitPerCell)
{
    const TEvenCode code = BuildEvenCode();
    ASSERT_EQ(code.size(), EvenGroupCount);
    TArrangement even = {2, 4, 6, 8, 10, 12, 14, 16};
    std::size_t n = 0;
    do {
        ASSERT_LT(n, EvenArrangementCount);
        const std::uint64_t one = EvenCodeAt(code, n);
        for (std::size_t k = 0; k < 8; ++k) {
            ASSERT_EQ((one >> (8 * k)) & 0xFF, 1U << (even[k] / 2 - 1)) << "arrangement " << n << " cell " << k;
        }
        ASSERT_EQ(EncodeEven(even), one);
        ASSERT_EQ(DecodeEven(one), even) << "arrangement " << n;
        ++n;
    } while (std::next_permutation(even.begin(), even.end()));
    EXPECT_EQ(n, EvenArrangementCount);
}

// The forbidden values of the even cells, ANDed with an arrangement's code,
// decide exactly what the pair test decides, for the buttons' tables and for
// others: every even arrangement against a spread of odd arrangements and
// those of known solutions.
TEST(ForbiddenEvenValues, TheCodeTestIsThePairTest)
{
    struct Case {
        const char* name;
        TPositionTable oddAt, evenAt;
        TArrangement solutionOdd; // the odd numbers of a solution, in table order
    };
    const TPositionTable oddMirrored = {4, 2, 7, 5, 12, 10, 15, 13};
    const TPositionTable evenMirrored = {3, 1, 8, 6, 11, 9, 16, 14};
    const Case cases[] = {
        {"odd-first", OddPositions, EvenPositions, {1, 7, 3, 13, 11, 9, 5, 15}},
        {"even-first", EvenPositions, OddPositions, {1, 7, 3, 11, 9, 5, 13, 15}},
        {"mirrored", oddMirrored, evenMirrored, {1, 7, 3, 13, 11, 9, 5, 15}},
    };
    const TEvenCode code = BuildEvenCode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TArrangement> odds = {c.solutionOdd};
        TArrangement odd = {1, 3, 5, 7, 9, 11, 13, 15};
        for (int n = 0; std::next_permutation(odd.begin(), odd.end()); ++n) {
            if (n % 2011 == 0) {
                odds.push_back(odd);
            }
        }
        int passes = 0;
        for (const TArrangement& o : odds) {
            const std::uint64_t forbidden = ForbiddenEvenValues(c.oddAt, c.evenAt, o);
            TBoard board{};
            for (std::size_t k = 0; k < 8; ++k) {
                board[c.oddAt[k]] = o[k];
            }
            for (std::size_t n = 0; n < EvenArrangementCount; ++n) {
                const std::uint64_t one = EvenCodeAt(code, n);
                const TArrangement even = DecodeEven(one);
                for (std::size_t k = 0; k < 8; ++k) {
                    board[c.evenAt[k]] = even[k];
                }
                const bool pass = (one & forbidden) == 0;
                ASSERT_EQ(pass, PairTest(board)) << "arrangement " << n;
                passes += pass ? 1 : 0;
            }
        }
        EXPECT_GT(passes, 0);
    }
}

class ScanPathTest : public ::testing::TestWithParam<TVectorPath> {
protected:
    void SetUp() override
    {
        if (!VectorPathSupported(GetParam())) {
            GTEST_SKIP() << "this processor has no " << VectorPathName(GetParam()) << " instructions";
        }
    }
};

// Each path finds, group by group from any start, exactly the arrangements
// whose code ANDed with the forbidden values is zero, in every lane: masks
// that pass everything, nothing, and many arrangements scattered over the
// lanes of every group.
TEST_P(ScanPathTest, FindsExactlyTheArrangementsThePlainTestPasses)
{
    const TEvenCode code = BuildEvenCode();
    std::vector<std::uint64_t> masks = {0, ~std::uint64_t{0}, 0x0101010101010101ULL, 0x8000000000000001ULL};
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 40; ++i) {
        // One or two forbidden values in each of a few cells.
        std::uint64_t mask = 0;
        for (int bits = 0; bits < 1 + i % 6; ++bits) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            mask |= std::uint64_t{1} << (state >> 58);
        }
        masks.push_back(mask);
    }
    for (const std::uint64_t mask : masks) {
        SCOPED_TRACE(::testing::Message() << std::hex << "forbidden 0x" << mask);
        std::vector<std::size_t> expected;
        for (std::size_t n = 0; n < EvenArrangementCount; ++n) {
            if ((EvenCodeAt(code, n) & mask) == 0) {
                expected.push_back(n);
            }
        }
        for (const std::size_t start : {std::size_t{0}, std::size_t{1}, EvenGroupCount / 2, EvenGroupCount - 1}) {
            std::vector<std::size_t> found;
            for (std::size_t group = start;;) {
                const TScanHit hit = ScanEvenCode(GetParam(), code.data(), group, EvenGroupCount, TForbidden::Of(mask));
                ASSERT_GE(hit.Group, group);
                if (hit.Group == EvenGroupCount) {
                    EXPECT_EQ(hit.Passes, 0U);
                    break;
                }
                ASSERT_NE(hit.Passes, 0U);
                for (std::size_t lane = 0; lane < EvenGroupSize; ++lane) {
                    if ((hit.Passes >> lane) & 1U) {
                        found.push_back(hit.Group * EvenGroupSize + lane);
                    }
                }
                group = hit.Group + 1;
            }
            const auto from = std::lower_bound(expected.begin(), expected.end(), start * EvenGroupSize);
            ASSERT_EQ(found, std::vector<std::size_t>(from, expected.end())) << "from group " << start;
        }
    }
    // A scan of no groups finds nothing.
    EXPECT_EQ(ScanEvenCode(GetParam(), code.data(), 5, 5, TForbidden::Of(0)).Group, 5U);
}

INSTANTIATE_TEST_SUITE_P(EachPath, ScanPathTest, ::testing::ValuesIn(VectorPaths),
                         [](const ::testing::TestParamInfo<TVectorPath>& info) { return VectorPathName(info.param); });

// A search runs on the widest path the machine has, and on another only
// where the machine has that one too.
TEST(ScanPathChoice, IsTheWidestSupportedUnlessAnotherSupportedOneIsChosen)
{
    TRecordingView view;
    TGridSearch search(view);
    EXPECT_EQ(search.ScanPathInUse(), tessaval::numbers::BestVectorPath());
    for (const TVectorPath path : VectorPaths) {
        SCOPED_TRACE(VectorPathName(path));
        const TVectorPath before = search.ScanPathInUse();
        if (VectorPathSupported(path)) {
            search.UseScanPath(path);
            EXPECT_EQ(search.ScanPathInUse(), path);
        } else {
            EXPECT_THROW(search.UseScanPath(path), std::invalid_argument);
            EXPECT_EQ(search.ScanPathInUse(), before);
        }
    }
}

TEST(SearchFailure, AFailingViewOperationRestoresTheCursorAndPassesOn)
{
    TRecordingView view;
    view.failAtMemoLine = 1;
    TGridSearch search(view);
    EXPECT_THROW(search.SearchOddsFirst(), std::runtime_error);
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.back().op, Op::NormalCursor);
    EXPECT_EQ(view.calls[view.calls.size() - 2].op, Op::AddMemoLine);
    // What the search held at the failure stays.
    EXPECT_EQ(search.Solutions(), 1);
    EXPECT_EQ(view.GridRows(), "1 16 7 6 / 2 3 10 13 / 11 8 9 4 / 12 5 14 15");
    EXPECT_EQ(view.countText, "0 solutions");
}

// Each search up to its first report, stopped there by the view: the start,
// the first solution written cell by cell, and the texts of the first report.
TEST(FirstReport, EachSearchFindsItsFirstSolutionAndCountsIt)
{
    struct Case {
        const char* name;
        bool oddsFirst;
        std::vector<int> first;
        const char* rows;
    };
    const Case cases[] = {
        {"odd-first",
         true,
         {1, 16, 7, 6, 2, 3, 10, 13, 11, 8, 9, 4, 12, 5, 14, 15},
         "1 16 7 6 / 2 3 10 13 / 11 8 9 4 / 12 5 14 15"},
        {"even-first",
         false,
         {16, 1, 6, 7, 3, 2, 11, 12, 10, 9, 8, 5, 13, 4, 15, 14},
         "16 1 6 7 / 3 2 11 12 / 10 9 8 5 / 13 4 15 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingView view;
        view.stopAfterReports = 1;
        TGridSearch search(view);
        EXPECT_THROW(c.oddsFirst ? search.SearchOddsFirst() : search.SearchEvensFirst(), TSearchStopped);

        std::vector<Call> expected = {{Op::BusyCursor, ""},          {Op::ClearMemo, ""},
                                      {Op::SetCount, "0 solutions"}, {Op::SetTime, "Run time: 0.0"},
                                      {Op::PaintStart, ""},          {Op::Now, ""}};
        for (int p = 0; p < 16; ++p) {
            expected.push_back(
                {Op::SetCell, std::to_string(p % 4) + "," + std::to_string(p / 4) + "=" + std::to_string(c.first[p])});
        }
        const std::vector<Call> restOfReport = {{Op::AddMemoLine, Line(c.first)},
                                                {Op::SetCount, "1 solutions found"},
                                                {Op::Now, ""},
                                                {Op::SetTime, "Run time    0.0 seconds"},
                                                {Op::Pending, ""},
                                                {Op::NormalCursor, ""}};
        expected.insert(expected.end(), restOfReport.begin(), restOfReport.end());
        EXPECT_EQ(view.calls, expected);

        EXPECT_EQ(view.memo, std::vector<std::string>{Line(c.first)});
        EXPECT_EQ(view.GridRows(), c.rows);
        EXPECT_EQ(view.countText, "1 solutions found");
        EXPECT_EQ(search.Solutions(), 1);
        EXPECT_EQ(search.CurrentBoard(), BoardOf(c.first));
    }
}

// The run time at each report is the clock's advance since the search began,
// read in days and shown in seconds.
TEST(FirstReport, TheRunTimeIsTheClocksAdvanceSinceTheStartInSeconds)
{
    struct Case {
        double secondsPerReading;
        const char* afterFirst;
        const char* afterSecond;
    };
    for (const Case c : {Case{12.34, "Run time   12.3 seconds", "Run time   24.7 seconds"},
                         Case{0.06, "Run time    0.1 seconds", "Run time    0.1 seconds"},
                         Case{4000.0, "Run time 4000.0 seconds", "Run time 8000.0 seconds"}}) {
        SCOPED_TRACE(c.secondsPerReading);
        TRecordingView view;
        view.secondsPerReading = c.secondsPerReading;
        view.stopAfterReports = 2;
        TGridSearch search(view);
        EXPECT_THROW(search.SearchOddsFirst(), TSearchStopped);
        std::vector<std::string> times;
        for (const Call& call : view.calls) {
            if (call.op == Op::SetTime) {
                times.push_back(call.text);
            }
        }
        EXPECT_EQ(times, (std::vector<std::string>{"Run time: 0.0", c.afterFirst, c.afterSecond}));
    }
}

// Every run time of a search, the one it starts with included, takes the
// decimal separator that the view gives, read once per search; the process's
// locale plays no part.
TEST(FirstReport, TheRunTimeCarriesTheViewsDecimalSeparator)
{
    for (const char* separator : {",", ".", "\xC2\xB7"}) {
        SCOPED_TRACE(separator);
        TRecordingView view;
        view.decimalSeparator = separator;
        view.stopAfterReports = 2;
        TGridSearch search(view);
        EXPECT_THROW(search.SearchOddsFirst(), TSearchStopped);
        std::vector<std::string> times;
        for (const Call& call : view.calls) {
            if (call.op == Op::SetTime) {
                times.push_back(call.text);
            }
        }
        // The recording clock advances a millisecond per reading.
        const std::string report = std::string("Run time    0") + separator + "0 seconds";
        EXPECT_EQ(times, (std::vector<std::string>{std::string("Run time: 0") + separator + "0", report, report}));
        EXPECT_EQ(view.separatorReadings, 1);
    }
}

// The board position that mirrors p left to right, and a table mirrored so.
std::int32_t MirroredPosition(std::int32_t p)
{
    return (p - 1) / 4 * 4 + (3 - (p - 1) % 4) + 1;
}

TPositionTable MirroredTable(const TPositionTable& table)
{
    TPositionTable mirrored{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        mirrored[k] = MirroredPosition(table[k]);
    }
    return mirrored;
}

// Tables other than the buttons' take the loop that reads them at run time.
// Mirrored left to right, the button tables place every arrangement at the
// mirror image of its cells, in the same order, so the search must report
// the mirror image of each odd-first solution, one for one.
TEST(OtherPositionTables, MirroredTablesReportTheMirrorImagesInTheSameOrder)
{
    constexpr int Reports = 8;
    auto mirrorLine = [](const std::string& line) {
        const std::vector<int> values = Values(line);
        std::vector<int> mirrored(16);
        for (int p = 0; p < 16; ++p) {
            mirrored[p / 4 * 4 + (3 - p % 4)] = values[p];
        }
        return Line(mirrored);
    };

    TRecordingView buttonView;
    buttonView.stopAfterReports = Reports;
    TGridSearch buttonSearch(buttonView);
    EXPECT_THROW(buttonSearch.SearchOddsFirst(), TSearchStopped);

    TRecordingView mirroredView;
    mirroredView.stopAfterReports = Reports;
    TGridSearch mirroredSearch(mirroredView);
    EXPECT_THROW(mirroredSearch.SearchGrids(MirroredTable(OddPositions), MirroredTable(EvenPositions)), TSearchStopped);

    ASSERT_EQ(buttonView.memo.size(), static_cast<std::size_t>(Reports));
    ASSERT_EQ(mirroredView.memo.size(), buttonView.memo.size());
    for (int k = 0; k < Reports; ++k) {
        SCOPED_TRACE("report " + std::to_string(k + 1));
        EXPECT_EQ(mirroredView.memo[k], mirrorLine(buttonView.memo[k]));
    }
    EXPECT_EQ(mirroredView.calls.size(), buttonView.calls.size());
    EXPECT_EQ(mirroredSearch.Solutions(), Reports);
    for (std::int32_t p = 1; p <= 16; ++p) {
        EXPECT_EQ(mirroredSearch.CurrentBoard()[MirroredPosition(p)], buttonSearch.CurrentBoard()[p]) << p;
    }
}

// A view that asks the search to stop after a report ends it right there:
// the report's pending events are its last operation but the normal cursor,
// and the search holds that report's board and count. It is asked once per
// report, right after the report's pending events. The scan finds the
// passing arrangements of 64 even ones at a time: the odd-first search's
// 75th and the even-first search's 17th solution are each followed by
// another of the same 64, which must not be reported.
TEST(StopRequest, TheSearchEndsRightAfterTheReportItWasAskedToStopAt)
{
    // The buttons' tables mirrored left to right.
    const TPositionTable oddMirrored = {4, 2, 7, 5, 12, 10, 15, 13};
    const TPositionTable evenMirrored = {3, 1, 8, 6, 11, 9, 16, 14};
    struct Case {
        const char* name;
        TPositionTable odd;
        TPositionTable even;
        int stopAt;
    };
    const Case cases[] = {
        {"odd-first", OddPositions, EvenPositions, 3},
        {"odd-first, the next solution among the same 64", OddPositions, EvenPositions, 75},
        {"even-first", EvenPositions, OddPositions, 5},
        {"even-first, the next solution among the same 64", EvenPositions, OddPositions, 17},
        {"other tables", oddMirrored, evenMirrored, 2},
    };
    for (const auto& [c, path] : EachPath(cases)) {
        SCOPED_TRACE(std::string(c.name) + ", " + VectorPathName(path));
        TRecordingView view;
        view.askToStopAt = c.stopAt;
        TGridSearch search(view);
        search.UseScanPath(path);
        ASSERT_NO_THROW(search.SearchGrids(c.odd, c.even));

        ASSERT_GE(view.calls.size(), 2U);
        EXPECT_EQ(view.calls[view.calls.size() - 2].op, Op::Pending);
        EXPECT_EQ(view.calls.back().op, Op::NormalCursor);
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), Call{Op::Pending, ""}), c.stopAt);
        ASSERT_EQ(view.memo.size(), static_cast<std::size_t>(c.stopAt));
        EXPECT_EQ(view.countText, std::to_string(c.stopAt) + " solutions found");
        EXPECT_EQ(search.Solutions(), c.stopAt);
        EXPECT_EQ(search.CurrentBoard(), BoardOf(Values(view.memo.back())));
        ASSERT_EQ(view.stopAsked.size(), static_cast<std::size_t>(c.stopAt));
        for (const std::size_t at : view.stopAsked) {
            ASSERT_GT(at, 0U);
            EXPECT_EQ(view.calls[at - 1].op, Op::Pending) << "asked at call " << at;
        }
    }
}

// The end of a search, reached in milliseconds by starting it late in the
// enumeration: at the odd arrangement of the search's last solution, or at
// the last odd arrangement, which has none. From there the search reports
// exactly the solutions that a plain enumeration of the same arrangements
// finds, in its order; the grid is left showing the last solution, Board
// holds the last arrangement examined (both colours descending), and the
// view is touched no more after the last report but for the cursor.
class SearchEnd : public ::testing::Test {
protected:
    // The memo lines of the solutions among the arrangements from firstOdd
    // on, in the search's order, by the standard library's permutations and
    // a prime test of its own.
    static std::vector<std::string> Solutions(const TPositionTable& oddAt, const TPositionTable& evenAt,
                                              TArrangement odd)
    {
        std::array<bool, 32> prime{};
        for (int n = 0; n < 32; ++n) {
            prime[static_cast<std::size_t>(n)] = IsPrime(n);
        }
        std::vector<std::string> lines;
        do {
            TArrangement even = {2, 4, 6, 8, 10, 12, 14, 16};
            do {
                TBoard board{};
                for (std::size_t k = 0; k < 8; ++k) {
                    board[oddAt[k]] = odd[k];
                    board[evenAt[k]] = even[k];
                }
                bool passes = true;
                for (std::int32_t p = 1; p <= 16 && passes; ++p) {
                    passes =
                        (p % 4 == 0 || prime[board[p] + board[p + 1]]) && (p > 12 || prime[board[p] + board[p + 4]]);
                }
                if (passes) {
                    lines.push_back(Line(std::vector<int>(board.begin() + 1, board.end())));
                }
            } while (std::next_permutation(even.begin(), even.end()));
        } while (std::next_permutation(odd.begin(), odd.end()));
        return lines;
    }

    static constexpr TArrangement LastOdd = {15, 13, 11, 9, 7, 5, 3, 1};
};

TEST_F(SearchEnd, ALateStartEndsOnTheLastSolutionWithTheLastArrangementInTheBoard)
{
    struct Case {
        const char* name;
        TPositionTable oddAt, evenAt;
        TArrangement firstOdd;
        std::vector<int> last; // the search's last solution, row by row
        TBoard board;          // the last arrangement examined
    };
    const std::vector<Case> cases = {
        {"odd-first", OddPositions, EvenPositions, {15, 13, 9, 7, 5, 3, 11, 1}, OddFirstEnd.last, OddFirstEnd.board},
        {"even-first", EvenPositions, OddPositions, {15, 13, 9, 7, 1, 11, 3, 5}, EvenFirstEnd.last, EvenFirstEnd.board},
        // Tables other than the buttons' take the loop that reads them at run
        // time: the odd-first tables mirrored end on the mirror images.
        {"odd-first mirrored",
         MirroredTable(OddPositions),
         MirroredTable(EvenPositions),
         {15, 13, 9, 7, 5, 3, 11, 1},
         {6, 13, 4, 15, 7, 10, 9, 14, 16, 3, 8, 5, 1, 2, 11, 12},
         TBoard{0, 14, 13, 16, 15, 9, 10, 11, 12, 6, 5, 8, 7, 1, 2, 3, 4}},
    };
    // The plain enumeration of each case, made once for all paths.
    std::map<std::string, std::vector<std::string>> enumerated;
    for (const auto& [c, path] : EachPath(cases)) {
        SCOPED_TRACE(std::string(c.name) + ", " + VectorPathName(path));
        TRecordingView view;
        TGridSearch search(view);
        search.UseScanPath(path);
        search.SearchGridsFrom(c.oddAt, c.evenAt, c.firstOdd);

        std::vector<std::string>& expected = enumerated[c.name];
        if (expected.empty()) {
            expected = Solutions(c.oddAt, c.evenAt, c.firstOdd);
        }
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected.back(), Line(c.last)) << "the plain enumeration disagrees with the known last solution";
        EXPECT_EQ(view.memo, expected);
        EXPECT_EQ(search.Solutions(), static_cast<std::int32_t>(expected.size()));
        EXPECT_EQ(view.countText, std::to_string(expected.size()) + " solutions found");

        // The grid shows the last solution, Board holds the last arrangement.
        std::vector<int> shown;
        for (int p = 0; p < 16; ++p) {
            shown.push_back(view.cells[p % 4][p / 4].empty() ? 0 : std::stoi(view.cells[p % 4][p / 4]));
        }
        EXPECT_EQ(shown, c.last);
        EXPECT_EQ(search.CurrentBoard(), c.board);

        // After the last report, only the cursor changes.
        ASSERT_GE(view.calls.size(), 2U);
        EXPECT_EQ(view.calls[view.calls.size() - 2].op, Op::Pending);
        EXPECT_EQ(view.calls.back().op, Op::NormalCursor);
    }
}

// The last odd arrangement has no solution: a search of it alone examines
// its even arrangements, reports nothing and leaves the grid untouched, and
// Board still ends with the last arrangement.
TEST_F(SearchEnd, TheLastOddArrangementAloneReportsNothingAndEndsInTheBoard)
{
    for (const auto& [oddsFirst, path] : EachPath(std::vector<bool>{true, false})) {
        SCOPED_TRACE(std::string(oddsFirst ? "odd-first, " : "even-first, ") + VectorPathName(path));
        TRecordingView view;
        TGridSearch search(view);
        search.UseScanPath(path);
        search.SearchGridsFrom(oddsFirst ? OddPositions : EvenPositions, oddsFirst ? EvenPositions : OddPositions,
                               LastOdd);
        EXPECT_TRUE(view.memo.empty());
        EXPECT_EQ(search.Solutions(), 0);
        EXPECT_EQ(std::count_if(view.calls.begin(), view.calls.end(),
                                [](const Call& call) { return call.op == Op::SetCell; }),
                  0)
            << "the grid was written";
        const TBoard last = oddsFirst ? TBoard{0, 15, 16, 13, 14, 12, 11, 10, 9, 7, 8, 5, 6, 4, 3, 2, 1}
                                      : TBoard{0, 16, 15, 14, 13, 11, 12, 9, 10, 8, 7, 6, 5, 3, 4, 1, 2};
        EXPECT_EQ(search.CurrentBoard(), last);
        EXPECT_EQ(view.calls.back().op, Op::NormalCursor);
    }
}

} // namespace
