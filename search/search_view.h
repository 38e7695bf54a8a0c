#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaval::search {

// What the grid search needs of the window and the platform, and nothing
// more. The main window implements it; tests use a recording view and the
// bench a view that does nothing. No result of these operations is used,
// but for the texts at the end.
class TSearchView {
public:
    virtual ~TSearchView() = default;

    // The mouse cursor over the application takes the busy shape.
    virtual void ShowBusyCursor() = 0;
    // The default cursor shape again.
    virtual void ShowNormalCursor() = 0;
    // The memo holds no lines afterwards.
    virtual void ClearMemo() = 0;
    // The text becomes the memo's last line; earlier lines stay.
    virtual void AddMemoLine(std::string_view text) = 0;
    // The solution counter shows exactly this text.
    virtual void SetCountText(std::string_view text) = 0;
    // The run-time display shows exactly this text.
    virtual void SetTimeText(std::string_view text) = 0;
    // What the start of a search has changed (the cleared memo, the two texts
    // and whatever the view changed itself) is on the screen when this
    // returns. No pending event is handled, and nothing else is painted.
    virtual void PaintStart() = 0;
    // The board cell at column 0..3, row 0..3 holds this text.
    virtual void SetBoardCell(std::int32_t column, std::int32_t row, std::string_view text) = 0;
    // Every window event waiting now is handled before this returns.
    virtual void ProcessPendingEvents() = 0;
    // Whether the search is to end now. Asked once per report, right after
    // its pending events have run: true once the window is going (a close
    // was handled among them). The search then ends as it does after its
    // last arrangement, with the normal cursor; the report it has just made
    // is its last.
    virtual bool StopRequested() = 0;
    // The current time in days, with the time of day as fraction.
    virtual double Now() = 0;
    // The decimal separator of the user's regional settings, for the run
    // time. The search reads it once, as it starts, and writes every run
    // time of that search with it, the one it starts with included.
    virtual std::string DecimalSeparator() = 0;

    // The texts the search shows, which a view in another language gives in
    // its own. The counter's at the start of a search ("0 solutions") and
    // once it has found `solutions` ("1496 solutions found"); the run time's
    // at the start ("Run time: 0.0", see StartTimeField) and after `seconds`
    // (see RunTimeText), each with the decimal separator given.
    virtual std::string StartCountText();
    virtual std::string CountText(std::int32_t solutions);
    virtual std::string StartTimeText(std::string_view decimalSeparator);
    virtual std::string TimeText(double seconds, std::string_view decimalSeparator);
};

} // namespace tessaval::search
