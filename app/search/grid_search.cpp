#include "app/search/grid_search.h"

#include "app/search/search_text.h"
#include "numbers/permutation.h"

namespace tessaval::app {

using numbers::AdvancePermutation;

namespace {

constexpr std::array<std::int32_t, 8> FirstOddArrangement = {1, 3, 5, 7, 9, 11, 13, 15};
constexpr std::array<std::int32_t, 8> FirstEvenArrangement = {2, 4, 6, 8, 10, 12, 14, 16};
constexpr std::int32_t LastIndex = 7;
constexpr double SecondsPerDay = 86400.0;

} // namespace

TGridSearch::TGridSearch(TSearchView& view)
    : View(view)
{
}

void TGridSearch::SearchGrids(const TPositionTable& oddPositions, const TPositionTable& evenPositions)
{
    View.ShowBusyCursor();
    try {
        SolutionCount = 0;
        View.ClearMemo();
        View.SetCountText("0 solutions");
        View.SetTimeText("Run time: 0.0");
        // The loop handles no event until the first solution: without this
        // the window would show its old state until then.
        View.PaintStart();
        const double startTime = View.Now();
        const std::string decimalSeparator = View.DecimalSeparator();

        // The loop works on local copies, which the compiler can keep close
        // (registers, one stack frame) whatever object the search lives in;
        // Board itself is brought up to date before each report and at the end.
        const TPositionTable oddAt = oddPositions;
        const TPositionTable evenAt = evenPositions;
        TBoard board = Board;

        std::array<std::int32_t, 8> odd = FirstOddArrangement;
        do {
            for (std::size_t k = 0; k < odd.size(); ++k) {
                board[oddAt[k]] = odd[k];
            }
            std::array<std::int32_t, 8> even = FirstEvenArrangement;
            // Only the cells from the first changed entry on need rewriting.
            std::int32_t firstChanged = 0;
            do {
                for (auto k = static_cast<std::size_t>(firstChanged); k < even.size(); ++k) {
                    board[evenAt[k]] = even[k];
                }
                if (PairTest(board)) [[unlikely]] {
                    Board = board;
                    ReportSolution(startTime, decimalSeparator);
                }
            } while (AdvancePermutation(even, LastIndex, firstChanged));
        } while (AdvancePermutation(odd, LastIndex));
        Board = board;
    } catch (...) {
        // A failing window operation ends the search; the cursor must not
        // stay busy while the failure is reported.
        View.ShowNormalCursor();
        throw;
    }
    View.ShowNormalCursor();
}

void TGridSearch::ReportSolution(double startTime, std::string_view decimalSeparator)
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

    View.SetCountText(std::to_string(SolutionCount) + " solutions found");
    const double elapsedSeconds = (View.Now() - startTime) * SecondsPerDay;
    View.SetTimeText(RunTimeText(elapsedSeconds, decimalSeparator));
    View.ProcessPendingEvents();
}

} // namespace tessaval::app
