#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace tessaval::platform {

// Lets assistive technology read a string grid as a table of named cells.
// Installed by the application object.
QAccessibleInterface* GridAccessibleFactory(const QString& className, QObject* object);

// Tells assistive technology that a cell's text has changed.
class TStringGrid;
void NotifyGridCellChanged(TStringGrid* grid, int col, int row);

} // namespace tessaval::platform
