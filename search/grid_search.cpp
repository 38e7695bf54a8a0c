#include "search/grid_search.h"

#include "numbers/permutation.h"

#include <bit>
#include <stdexcept>
#include <utility>

namespace tessaval::search {

using numbers::AdvancePermutation;

namespace {

constexpr TArrangement FirstOddArrangement = {1, 3, 5, 7, 9, 11, 13, 15};
constexpr std::int32_t LastIndex = 7;
constexpr double SecondsPerDay = 86400.0;

// Entry u: the even values v (bit v / 2 - 1) whose sum with u the pair test
// rejects, for the cell values u = 0..16.
constexpr std::array<std::uint8_t, 17> ForbiddenBeside = [] {
    std::array<std::uint8_t, 17> forbidden{};
    for (std::int32_t u = 0; u <= 16; ++u) {
        for (std::int32_t v = 2; v <= 16; v += 2) {
            if ((CompositeSums >> (u + v)) & 1U) {
                forbidden[static_cast<std::size_t>(u)] |= static_cast<std::uint8_t>(1U << (v / 2 - 1));
            }
        }
    }
    return forbidden;
}();

// For each even cell k, the entries m of the odd numbers' table whose
// positions neighbour it: the 24 pairs regrouped by their even cell. A cell
// has at most four neighbours; -1 ends a shorter list.
using TOddNeighbours = std::array<std::array<std::int32_t, 4>, 8>;

TOddNeighbours OddNeighboursOf(const TPositionTable& oddPositions, const TPositionTable& evenPositions)
{
    TOddNeighbours neighbours;
    for (auto& list : neighbours) {
        list.fill(-1);
    }
    auto indexIn = [](const TPositionTable& table, std::int32_t position) {
        for (std::size_t k = 0; k < table.size(); ++k) {
            if (table[k] == position) {
                return static_cast<std::int32_t>(k);
            }
        }
        return std::int32_t{-1};
    };
    auto add = [&](std::int32_t evenPosition, std::int32_t oddPosition) {
        const std::int32_t k = indexIn(evenPositions, evenPosition);
        const std::int32_t m = indexIn(oddPositions, oddPosition);
        if (k < 0 || m < 0) {
            return; // both cells of one table: an even sum, never rejected
        }
        for (std::int32_t& entry : neighbours[static_cast<std::size_t>(k)]) {
            if (entry < 0) {
                entry = m;
                return;
            }
        }
    };
    for (const TPositionPair pair : NeighbourPairs) {
        add(pair.First, pair.Second);
        add(pair.Second, pair.First);
    }
    return neighbours;
}

std::uint64_t ForbiddenOf(const TOddNeighbours& neighbours, const TArrangement& odd)
{
    std::uint64_t forbidden = 0;
    for (std::size_t k = 0; k < neighbours.size(); ++k) {
        std::uint64_t cell = 0;
        for (const std::int32_t m : neighbours[k]) {
            if (m >= 0) {
                cell |= ForbiddenBeside[static_cast<std::size_t>(odd[static_cast<std::size_t>(m)])];
            }
        }
        forbidden |= cell << (8 * k);
    }
    return forbidden;
}

// Writes values[k] at board position at[k], for all eight k.
void WriteCells(TBoard& board, const TPositionTable& at, const TArrangement& values)
{
    for (std::size_t k = 0; k < at.size(); ++k) {
        board[static_cast<std::size_t>(at[k])] = values[k];
    }
}

} // namespace

std::uint64_t ForbiddenEvenValues(const TPositionTable& oddPositions, const TPositionTable& evenPositions,
                                  const TArrangement& odd)
{
    return ForbiddenOf(OddNeighboursOf(oddPositions, evenPositions), odd);
}

TGridSearch::TGridSearch(TSearchView& view)
    : View(view)
{
}

void TGridSearch::UseScanPath(numbers::TVectorPath path)
{
    if (!numbers::VectorPathSupported(path)) {
        throw std::invalid_argument(std::string("this processor cannot run the search's ")
                                    + numbers::VectorPathName(path) + " path");
    }
    ScanPath = path;
}

void TGridSearch::SearchGrids(const TPositionTable& oddPositions, const TPositionTable& evenPositions)
{
    SearchGridsFrom(oddPositions, evenPositions, FirstOddArrangement);
}

void TGridSearch::SearchGridsFrom(const TPositionTable& oddPositions, const TPositionTable& evenPositions,
                                  const TArrangement& firstOdd)
{
    View.ShowBusyCursor();
    try {
        SolutionCount = 0;
        View.ClearMemo();
        View.SetCountText(View.StartCountText());
        // One separator for every run time of the search, so that the text
        // cannot change it between the start and the first report.
        std::string decimalSeparator = View.DecimalSeparator();
        View.SetTimeText(View.StartTimeText(decimalSeparator));
        // The loop handles no event until the first solution: without this
        // the window would show its old state until then.
        View.PaintStart();
        const TReportClock clock{View.Now(), std::move(decimalSeparator)};
        Enumerate(oddPositions, evenPositions, clock, firstOdd);
    } catch (...) {
        // A failing window operation ends the search; the cursor must not
        // stay busy while the failure is reported.
        View.ShowNormalCursor();
        throw;
    }
    View.ShowNormalCursor();
}

void TGridSearch::Enumerate(const TPositionTable& oddAt, const TPositionTable& evenAt, const TReportClock& clock,
                            const TArrangement& firstOdd)
{
    // The even arrangements come in the same order for every odd one, so
    // they are stepped and coded once, here; for each odd arrangement the
    // loop streams their code through one AND each.
    const TEvenCode code = BuildEvenCode();
    const TOddNeighbours neighbours = OddNeighboursOf(oddAt, evenAt);
    const numbers::TVectorPath path = ScanPath;

    // The odd cells are written on a local board for each odd arrangement;
    // Board itself is brought up to date before each report and at the end.
    TBoard board = Board;
    TArrangement odd = firstOdd;
    do {
        WriteCells(board, oddAt, odd);
        const TForbidden forbidden = TForbidden::Of(ForbiddenOf(neighbours, odd));
        for (std::size_t group = 0;;) {
            const TScanHit hit = ScanEvenCode(path, code.data(), group, EvenGroupCount, forbidden);
            if (hit.Group == EvenGroupCount) {
                break;
            }
            // The passing lanes of the group in order: the even arrangements
            // in their lexicographic order.
            for (std::uint64_t lanes = hit.Passes; lanes != 0; lanes &= lanes - 1) {
                const std::size_t n = hit.Group * EvenGroupSize + static_cast<std::size_t>(std::countr_zero(lanes));
                WriteCells(board, evenAt, DecodeEven(EvenCodeAt(code, n)));
                Board = board;
                if (!ReportSolution(clock.StartTime, clock.DecimalSeparator)) {
                    return;
                }
            }
            group = hit.Group + 1;
        }
    } while (AdvancePermutation(odd, LastIndex));
    // The last arrangement examined: the last odd one with the last even one.
    WriteCells(board, evenAt, DecodeEven(EvenCodeAt(code, EvenArrangementCount - 1)));
    Board = board;
}

bool TGridSearch::ReportSolution(double startTime, std::string_view decimalSeparator)
{
    ++SolutionCount;

    std::string line;
    line.reserve(64);
    for (std::int32_t p = 0; p < 16; ++p) {
        const std::string_view text = NumberText[Board[p + 1]];
        View.SetBoardCell(p % 4, p / 4, text);
        line += text;
        line += ", ";
    }
    line.pop_back(); // the line ends with the comma after the sixteenth number
    View.AddMemoLine(line);

    View.SetCountText(View.CountText(SolutionCount));
    const double elapsedSeconds = (View.Now() - startTime) * SecondsPerDay;
    View.SetTimeText(View.TimeText(elapsedSeconds, decimalSeparator));
    View.ProcessPendingEvents();
    return !View.StopRequested();
}

} // namespace tessaval::search
