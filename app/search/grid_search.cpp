#include "app/search/grid_search.h"

#include "numbers/permutation.h"

namespace tessaval::app {

using numbers::AdvancePermutation;

namespace {

constexpr TArrangement FirstOddArrangement = {1, 3, 5, 7, 9, 11, 13, 15};
constexpr TArrangement FirstEvenArrangement = {2, 4, 6, 8, 10, 12, 14, 16};
constexpr std::int32_t LastIndex = 7;
constexpr double SecondsPerDay = 86400.0;

// Position tables known at build time: every board index is a constant.
template <const TPositionTable& Table>
struct TFixedPositions {
    constexpr std::int32_t operator[](std::size_t k) const { return Table[k]; }
};

// Writes values[k] at board position at[k], for all eight k.
template <class TPositions, std::size_t... K>
inline void WriteCells(TBoard& board, const TPositions& at, const TArrangement& values, std::index_sequence<K...>)
{
    ((board[at[K]] = values[K]), ...);
}

template <class TPositions>
inline void WriteCells(TBoard& board, const TPositions& at, const TArrangement& values)
{
    WriteCells(board, at, values, std::make_index_sequence<8>());
}

struct TFixedStep {
    bool operator()(TArrangement& values) const { return AdvancePermutation<LastIndex>(values); }
};

struct TGeneralStep {
    bool operator()(TArrangement& values) const { return AdvancePermutation(values, LastIndex); }
};

} // namespace

TGridSearch::TGridSearch(TSearchView& view)
    : View(view)
{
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
        View.SetTimeText(View.StartTimeText());
        // The loop handles no event until the first solution: without this
        // the window would show its old state until then.
        View.PaintStart();
        const TReportClock clock{View.Now(), View.DecimalSeparator()};

        // The two button tables get a loop built for them, with every board
        // index and the permutation step's length fixed at build time; any
        // other tables take the same loop with both read at run time.
        if (oddPositions == OddPositions && evenPositions == EvenPositions) {
            Enumerate(TFixedPositions<OddPositions>{}, TFixedPositions<EvenPositions>{}, TFixedStep{}, clock, firstOdd);
        } else if (oddPositions == EvenPositions && evenPositions == OddPositions) {
            Enumerate(TFixedPositions<EvenPositions>{}, TFixedPositions<OddPositions>{}, TFixedStep{}, clock, firstOdd);
        } else {
            // Copies, which the compiler can keep close whatever object the
            // search lives in.
            const TPositionTable oddAt = oddPositions;
            const TPositionTable evenAt = evenPositions;
            Enumerate(oddAt, evenAt, TGeneralStep{}, clock, firstOdd);
        }
    } catch (...) {
        // A failing window operation ends the search; the cursor must not
        // stay busy while the failure is reported.
        View.ShowNormalCursor();
        throw;
    }
    View.ShowNormalCursor();
}

template <class TOddPositions, class TEvenPositions, class TStep>
void TGridSearch::Enumerate(const TOddPositions& oddAt, const TEvenPositions& evenAt, TStep step,
                            const TReportClock& clock, const TArrangement& firstOdd)
{
    // The loop works on a local board, which the compiler can keep in
    // registers; Board itself is brought up to date before each report and
    // at the end.
    TBoard board = Board;
    TArrangement odd = firstOdd;
    do {
        WriteCells(board, oddAt, odd);
        TArrangement even = FirstEvenArrangement;
        // Two even arrangements to a turn of the loop: the entries that one
        // step exchanges can then stay in each other's registers for the
        // next, instead of being moved back at every turn.
        for (;;) {
            WriteCells(board, evenAt, even);
            if (PairTest(board)) [[unlikely]] {
                Board = board;
                if (!ReportSolution(clock.StartTime, clock.DecimalSeparator)) {
                    return;
                }
            }
            if (!step(even)) {
                break;
            }
            WriteCells(board, evenAt, even);
            if (PairTest(board)) [[unlikely]] {
                Board = board;
                if (!ReportSolution(clock.StartTime, clock.DecimalSeparator)) {
                    return;
                }
            }
            if (!step(even)) {
                break;
            }
        }
    } while (step(odd));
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

} // namespace tessaval::app
