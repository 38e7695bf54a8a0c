#pragma once

#include "search/even_scan.h"
#include "search/search_view.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tessaval::search {

// Board positions 1..16 number the cells row by row from the top-left.
using TBoard = std::array<std::int32_t, 17>; // entry 0 is unused
using TPositionTable = std::array<std::int32_t, 8>;

// The squares of the top-left square's colour, and those of the other colour.
// The k-th entry receives the k-th value of the arrangement under test, so the
// order fixes the order in which solutions are found.
inline constexpr TPositionTable OddPositions = {1, 3, 6, 8, 9, 11, 14, 16};
inline constexpr TPositionTable EvenPositions = {2, 4, 5, 7, 10, 12, 13, 15};

// Entry v is the decimal text of v, for the cell values 1..16.
inline constexpr std::array<std::string_view, 17> NumberText = {"",  "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                                                "9", "10", "11", "12", "13", "14", "15", "16"};

struct TPositionPair {
    std::int32_t First;
    std::int32_t Second;
};

// The 24 neighbouring pairs in the order the pair test visits them: for each
// position i, first its right neighbour, then the one below it.
inline constexpr std::array<TPositionPair, 24> NeighbourPairs = [] {
    std::array<TPositionPair, 24> pairs{};
    std::size_t n = 0;
    for (std::int32_t i = 1; i <= 16; ++i) {
        if (i % 4 != 0) {
            pairs[n++] = {i, i + 1};
        }
        if (i <= 12) {
            pairs[n++] = {i, i + 4};
        }
    }
    return pairs;
}();

// The odd composite numbers between 3 and 31, as bits of a mask. With odd and
// even numbers alternating on the board, every neighbouring sum is odd and in
// that range, so a sum outside this set is prime.
inline constexpr std::uint64_t CompositeSums = (1ULL << 9) | (1ULL << 15) | (1ULL << 21) | (1ULL << 25) | (1ULL << 27);

namespace detail {

inline bool PairFails(const TBoard& board, TPositionPair pair)
{
    return (CompositeSums >> (board[pair.First] + board[pair.Second])) & 1U;
}

// Spelled out pair by pair at compile time, so that each board index is a
// constant and the test is a straight run of loads, adds and early exits.
template <std::size_t... I>
inline std::int32_t FirstFailingPair(const TBoard& board, std::index_sequence<I...>)
{
    std::int32_t index = 0;
    (void)((!PairFails(board, NeighbourPairs[I]) && (++index, true)) && ...);
    return index;
}

} // namespace detail

// The index (0..23) of the first neighbouring pair, in the fixed order, whose
// sum is 9, 15, 21, 25 or 27, or 24 when no pair fails. Cell values are 1..16.
inline std::int32_t FirstFailingPair(const TBoard& board)
{
    return detail::FirstFailingPair(board, std::make_index_sequence<NeighbourPairs.size()>());
}

// True when no neighbouring pair of the board sums to 9, 15, 21, 25 or 27.
// The test stops at the first failing pair. The search makes the same test
// through ForbiddenEvenValues and the even arrangements' code.
inline bool PairTest(const TBoard& board)
{
    return FirstFailingPair(board) == static_cast<std::int32_t>(NeighbourPairs.size());
}

// The even values that the odd numbers at oddPositions (odd[k] at
// oddPositions[k]) forbid at each cell of evenPositions, coded as in
// even_scan.h: an even arrangement placed at evenPositions passes PairTest
// exactly when its code ANDed with this is zero. Two cells of the same table
// are never tested against each other: their sum is even. The two tables
// together hold each position 1..16 once; the odd values are 1..15.
std::uint64_t ForbiddenEvenValues(const TPositionTable& oddPositions, const TPositionTable& evenPositions,
                                  const TArrangement& odd);

// The exhaustive search and its state. The object that runs the searches (the
// main window) owns one; Board and SolutionCount live here and are shared by
// every search it runs.
class TGridSearch {
public:
    explicit TGridSearch(TSearchView& view);

    // Places the odd numbers at oddPositions and the even numbers at
    // evenPositions in every combination of their arrangements, and reports
    // each board whose neighbouring sums are all prime to the view. Every
    // arrangement is tested on its own, in lexicographic order (the odd
    // numbers', then for each of them the even numbers'); the even
    // arrangements are stepped once per search and coded (even_scan.h). Where the
    // view asks it to stop after a report, the search ends there: Board then
    // holds the board of that report.
    void SearchGrids(const TPositionTable& oddPositions, const TPositionTable& evenPositions);

    // The same search with the odd numbers starting at firstOdd in place of
    // their first arrangement, 1, 3, ..., 15: the arrangements before it are
    // not examined, and from there on the search runs and ends as one from
    // the start does. Tests take it to see a search's end in milliseconds.
    void SearchGridsFrom(const TPositionTable& oddPositions, const TPositionTable& evenPositions,
                         const TArrangement& firstOdd);

    // The vector path the arrangements are tested on: the widest this
    // machine has (numbers::BestVectorPath) unless a test or the bench
    // chooses another. Throws std::invalid_argument for a path
    // this machine does not support. Every path reports the same.
    void UseScanPath(numbers::TVectorPath path);
    numbers::TVectorPath ScanPathInUse() const { return ScanPath; }

    // What the two buttons run.
    void SearchOddsFirst() { SearchGrids(OddPositions, EvenPositions); }
    void SearchEvensFirst() { SearchGrids(EvenPositions, OddPositions); }

    const TBoard& CurrentBoard() const { return Board; }
    std::int32_t Solutions() const { return SolutionCount; }

private:
    struct TReportClock {
        double StartTime;
        std::string DecimalSeparator;
    };

    void Enumerate(const TPositionTable& oddAt, const TPositionTable& evenAt, const TReportClock& clock,
                   const TArrangement& firstOdd);

    // Returns false where the view asks the search to stop.
    bool ReportSolution(double startTime, std::string_view decimalSeparator);

    TSearchView& View;
    numbers::TVectorPath ScanPath = numbers::BestVectorPath();
    TBoard Board{};
    std::int32_t SolutionCount = 0;
};

} // namespace tessaval::search
