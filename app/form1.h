#pragma once

#include "app/version.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"
#include "platform/widgets/kept_colours.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/string_grid.h"
#include "search/grid_search.h"
#include "search/search_view.h"

#include <QCoreApplication>

#include <cstdint>
#include <string>

namespace tessaval::app {

// The address that a click on the credit line opens.
inline constexpr const char* MakerWebAddress = HomePage;

// The main window: the explanation, the board, the two search buttons, the
// solution counter, the run time and the credit line. It is the view that
// its searches report to.
class TForm1 : public platform::TForm, public search::TSearchView {
    // Its texts are translated in a context of its own, "TForm1".
    Q_DECLARE_TR_FUNCTIONS(TForm1)

public:
    TForm1();

    // The controls, in declaration order; the window owns them.
    platform::TStringGrid* StringGrid1;
    platform::TButton* OddsFirstBtn;
    platform::TLabel* Label1;
    platform::TMemo* Memo1;
    platform::TButton* EvensFirstBtn;
    platform::TLabel* Label2;
    platform::TStaticText* StaticText1;

    void FormActivate(platform::TObject* Sender);
    void OddsFirstBtnClick(platform::TObject* Sender);
    void EvensFirstBtnClick(platform::TObject* Sender);
    void StaticText1Click(platform::TObject* Sender);
    void StringGrid1DrawCell(platform::TObject* Sender, std::int32_t ACol, std::int32_t ARow,
                             const platform::TRect& Rect, platform::TGridDrawState State);

    // The search state (board and solution count) and whether one is running.
    const search::TGridSearch& Search() const { return Searcher; }
    bool Searching() const { return SearchRunning; }

    // What the search reports through.
    void ShowBusyCursor() override;
    void ShowNormalCursor() override;
    void ClearMemo() override;
    void AddMemoLine(std::string_view text) override;
    void SetCountText(std::string_view text) override;
    void SetTimeText(std::string_view text) override;
    void PaintStart() override;
    void SetBoardCell(std::int32_t column, std::int32_t row, std::string_view text) override;
    void ProcessPendingEvents() override;
    // True once the application is to end: the window was closed.
    bool StopRequested() override;
    double Now() override;
    // The decimal separator of the user's numbers (LC_ALL, LC_NUMERIC,
    // LANG), whatever language the texts are in; the run time that the
    // window shows before its first search has it too.
    std::string DecimalSeparator() override;
    // The search's texts in the user's language.
    std::string StartCountText() override;
    std::string CountText(std::int32_t solutions) override;
    std::string StartTimeText(std::string_view decimalSeparator) override;
    std::string TimeText(double seconds, std::string_view decimalSeparator) override;

private:
    void RunSearch(void (search::TGridSearch::*search)());

    search::TGridSearch Searcher{*this};
    bool SearchRunning = false;
};

// The main window, owned by the application object while the program runs.
extern TForm1* Form1;

// The explanation that the memo shows until the first search, in four
// paragraphs, each with its own line breaks; the memo shows them in the
// user's language, with an empty line between two.
extern const char* const InitialMemoParagraphs[4];

} // namespace tessaval::app
