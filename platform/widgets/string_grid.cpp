#include "platform/widgets/string_grid.h"

#include "platform/widgets/grid_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <stdexcept>

namespace tessaval::platform {

namespace {

const QColor LineColour(192, 192, 192);

} // namespace

TStringGrid::TStringGrid(QWidget* parent, std::int32_t colCount, std::int32_t rowCount, std::int32_t cellSize)
    : QAbstractScrollArea(parent)
    , Cols(colCount)
    , Rows(rowCount)
    , CellSize(cellSize)
    , Texts(static_cast<std::size_t>(colCount * rowCount))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The focus frame lies outside the grid, where its parent paints.
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
}

std::size_t TStringGrid::IndexOf(std::int32_t col, std::int32_t row) const
{
    if (col < 0 || col >= Cols || row < 0 || row >= Rows) {
        throw std::out_of_range("Grid index out of range");
    }
    return static_cast<std::size_t>(row * Cols + col);
}

const std::string& TStringGrid::Cells(std::int32_t col, std::int32_t row) const
{
    return Texts[IndexOf(col, row)];
}

void TStringGrid::SetCells(std::int32_t col, std::int32_t row, std::string_view text)
{
    std::string& cell = Texts[IndexOf(col, row)];
    const bool changed = cell != text;
    cell.assign(text);
    const TRect r = CellRect(col, row);
    viewport()->update(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    // Assistive technology hears of the cells whose text is new; a search
    // rewrites every cell at each solution, and most keep their text.
    if (changed) {
        NotifyGridCellChanged(this, col, row);
    }
}

TRect TStringGrid::CellRect(std::int32_t col, std::int32_t row) const
{
    const std::int32_t pitch = CellSize + GridLineWidth();
    return TRect{col * pitch, row * pitch, col * pitch + CellSize, row * pitch + CellSize};
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QColor background = palette().color(QPalette::Base);
    painter.fillRect(event->rect(), background);

    // Grid lines: one pixel after every cell, across the cells' extent.
    const std::int32_t pitch = CellSize + GridLineWidth();
    const int extentX = Cols * pitch;
    const int extentY = Rows * pitch;
    for (std::int32_t c = 1; c <= Cols; ++c) {
        painter.fillRect(QRect(c * pitch - 1, 0, 1, extentY), LineColour);
    }
    for (std::int32_t r = 1; r <= Rows; ++r) {
        painter.fillRect(QRect(0, r * pitch - 1, extentX, 1), LineColour);
    }

    Surface.Pen = QPen(LineColour, 1);
    Surface.Brush = QBrush(background);
    if (OnDrawCell) {
        Surface.BeginPaint(&painter, palette());
        RunHandler([&] { DrawCells(*event); });
        Surface.EndPaint();
    }
}

void TStringGrid::DrawCells(const QPaintEvent& event)
{
    for (std::int32_t row = 0; row < Rows; ++row) {
        for (std::int32_t col = 0; col < Cols; ++col) {
            const TRect r = CellRect(col, row);
            if (!event.region().intersects(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top))) {
                continue;
            }
            TGridDrawState state = 0;
            if (col == CurrentCol && row == CurrentRow) {
                state |= gdSelected;
                if (hasFocus()) {
                    state |= gdFocused;
                }
            }
            OnDrawCell(this, col, row, r, state);
        }
    }
}

QRect TStringGrid::FocusFrameRect() const
{
    QStyleOption option;
    option.initFrom(this);
    const int h = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this);
    const int v = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, &option, this);
    return geometry().adjusted(-h, -v, h, v);
}

QRegion TStringGrid::FocusFrameArea() const
{
    return QRegion(FocusFrameRect()) - QRegion(geometry());
}

void TStringGrid::DrawFocusFrame(const QPaintEvent& parentPaint)
{
    const QRegion area = FocusFrameArea() & parentPaint.region();
    if (area.isEmpty()) {
        return;
    }
    QPainter painter(parentWidget());
    painter.setClipRegion(area);
    QStyleOption option;
    option.initFrom(this);
    option.rect = FocusFrameRect();
    // Shown whenever the grid has the focus, not only once the keyboard
    // has moved it: the program itself puts the focus here.
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    style()->drawControl(QStyle::CE_FocusFrame, &option, &painter, this);
}

void TStringGrid::UpdateFocusFrame()
{
    if (QWidget* parent = parentWidget(); parent != nullptr) {
        parent->update(FocusFrameArea());
    }
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Drawn as the parent paints, over its background and before the
    // parent's own painting; the parent paints nothing in that ring.
    if (watched == parentWidget() && event->type() == QEvent::Paint && hasFocus() && isVisible()) {
        DrawFocusFrame(*static_cast<QPaintEvent*>(event));
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TStringGrid::moveEvent(QMoveEvent* event)
{
    QAbstractScrollArea::moveEvent(event);
    // The parent paints the ring: where the grid was and where it is now
    // (a form that scrolls its layout moves the grid).
    if (QWidget* parent = parentWidget(); parent != nullptr && hasFocus()) {
        parent->update(FocusFrameArea().translated(event->oldPos() - event->pos()));
        UpdateFocusFrame();
    }
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    UpdateFocusFrame();
}

void TStringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    UpdateFocusFrame();
}

void TStringGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        UpdateFocusFrame();
    }
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys move the current cell, which is never drawn; typing edits nothing.
    switch (event->key()) {
    case Qt::Key_Left:
        CurrentCol = std::max(0, CurrentCol - 1);
        break;
    case Qt::Key_Right:
        CurrentCol = std::min(Cols - 1, CurrentCol + 1);
        break;
    case Qt::Key_Up:
        CurrentRow = std::max(0, CurrentRow - 1);
        break;
    case Qt::Key_Down:
        CurrentRow = std::min(Rows - 1, CurrentRow + 1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    const std::int32_t pitch = CellSize + GridLineWidth();
    const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
    if (at.x() >= 0 && at.y() >= 0 && at.x() < Cols * pitch && at.y() < Rows * pitch) {
        CurrentCol = at.x() / pitch;
        CurrentRow = at.y() / pitch;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

} // namespace tessaval::platform
