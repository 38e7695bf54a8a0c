#include "platform/widgets/grid_accessible.h"

#include "platform/widgets/string_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace tessaval::platform {

namespace {

TAccessibleEventSink EventSink;

class TGridAccessible;

// One cell of the grid: its text is its name.
class TGridCellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TGridCellAccessible(TStringGrid* grid, int col, int row)
        : Grid(grid)
        , Col(col)
        , Row(row)
    {
    }

    bool isValid() const override { return !Grid.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Grid ? Grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return Grid ? QAccessible::queryAccessibleInterface(Grid) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!Grid || (t != QAccessible::Name && t != QAccessible::Value)) {
            return QString();
        }
        return QString::fromStdString(Grid->Cells(Col, Row));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!Grid) {
            return QRect();
        }
        const TRect r = Grid->CellRect(Col, Row);
        const QPoint topLeft = Grid->viewport()->mapToGlobal(QPoint(r.Left, r.Top));
        return QRect(topLeft, QSize(r.Right - r.Left, r.Bottom - r.Top));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !Grid || !Grid->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Col; }
    int rowIndex() const override { return Row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<TStringGrid> Grid;
    int Col;
    int Row;
};

// The grid as a table of its cells, row by row. Nothing in it can be selected.
class TGridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TGridAccessible(TStringGrid* grid)
        : QAccessibleWidget(grid, QAccessible::Table)
        , CellIds(static_cast<std::size_t>(grid->ColCount() * grid->RowCount()), 0)
    {
    }

    ~TGridAccessible() override
    {
        for (const QAccessible::Id id : CellIds) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    TGridAccessible(const TGridAccessible&) = delete;
    TGridAccessible& operator=(const TGridAccessible&) = delete;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return static_cast<int>(CellIds.size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        return cellAt(index / columnCount(), index % columnCount());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < CellIds.size(); ++i) {
            if (CellIds[i] != 0 && QAccessible::accessibleInterface(CellIds[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
            return nullptr;
        }
        QAccessible::Id& id = CellIds[static_cast<std::size_t>(row * columnCount() + column)];
        if (id == 0) {
            id = QAccessible::registerAccessibleInterface(new TGridCellAccessible(Grid(), column, row));
        }
        return QAccessible::accessibleInterface(id);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Grid()->ColCount(); }
    int rowCount() const override { return Grid()->RowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    TStringGrid* Grid() const { return static_cast<TStringGrid*>(widget()); }

    mutable std::vector<QAccessible::Id> CellIds;
};

} // namespace

QAccessibleInterface* GridAccessibleFactory(const QString&, QObject* object)
{
    if (auto* grid = dynamic_cast<TStringGrid*>(object)) {
        return new TGridAccessible(grid);
    }
    return nullptr;
}

void NotifyGridCellChanged(TStringGrid* grid, int col, int row)
{
    if (!EventSink && !QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    QAccessibleTableInterface* cells = table != nullptr ? table->tableInterface() : nullptr;
    if (QAccessibleInterface* cell = cells != nullptr ? cells->cellAt(row, col) : nullptr) {
        QAccessibleEvent event(cell, QAccessible::NameChanged);
        if (EventSink) {
            EventSink(event);
        } else {
            QAccessible::updateAccessibility(&event);
        }
    }
}

void SetAccessibleEventSink(TAccessibleEventSink sink)
{
    EventSink = std::move(sink);
}

} // namespace tessaval::platform
