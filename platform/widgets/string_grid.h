#pragma once

#include "platform/widgets/canvas.h"
#include "platform/widgets/events.h"
#include "platform/widgets/font.h"

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaval::platform {

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

using TDrawCellEvent =
    std::function<void(TObject* sender, std::int32_t col, std::int32_t row, const TRect& rect, TGridDrawState state)>;

// A grid of text cells whose contents are painted only by OnDrawCell. The grid
// itself paints its background and its grid lines, then hands each cell to
// the handler with its canvas's pen set to the line colour and its brush to
// the background colour. It has no scroll bars, no editing, no range
// selection and no sizing of rows or columns; its current cell moves with the
// arrow keys and the mouse but is never shown.
// While it has the keyboard focus, the style's focus frame (CE_FocusFrame)
// shows in a ring just outside the grid, drawn on the parent, so that no
// pixel of the grid itself changes with the focus.
class TStringGrid : public QAbstractScrollArea {
public:
    TStringGrid(QWidget* parent, std::int32_t colCount, std::int32_t rowCount, std::int32_t cellSize);

    std::int32_t ColCount() const { return Cols; }
    std::int32_t RowCount() const { return Rows; }
    std::int32_t GridLineWidth() const { return 1; }

    // The text of a cell. Setting it marks the cell for repainting, which
    // happens when pending events are next handled, even when the text stays
    // the same; assistive technology is told only of a text that changes.
    const std::string& Cells(std::int32_t col, std::int32_t row) const;
    void SetCells(std::int32_t col, std::int32_t row, std::string_view text);

    // The cell's rectangle in the grid's client pixels.
    TRect CellRect(std::int32_t col, std::int32_t row) const;

    TFont Font;
    TCanvas* Canvas() { return &Surface; }
    TDrawCellEvent OnDrawCell;

    std::int32_t Col() const { return CurrentCol; }
    std::int32_t Row() const { return CurrentRow; }

    // Where the focus frame lies, in the parent's coordinates: a ring around
    // the grid as wide as the style's focus frame margins.
    QRegion FocusFrameArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int, int) override {}

private:
    std::size_t IndexOf(std::int32_t col, std::int32_t row) const;
    void DrawCells(const QPaintEvent& event);
    QRect FocusFrameRect() const;
    void DrawFocusFrame(const QPaintEvent& parentPaint);
    void UpdateFocusFrame();

    std::int32_t Cols;
    std::int32_t Rows;
    std::int32_t CellSize;
    std::vector<std::string> Texts;
    TCanvas Surface;
    std::int32_t CurrentCol = 0;
    std::int32_t CurrentRow = 0;
};

} // namespace tessaval::platform
