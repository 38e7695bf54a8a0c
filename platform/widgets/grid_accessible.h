#pragma once

#include <functional>

class QAccessibleEvent;
class QAccessibleInterface;
class QObject;
class QString;

namespace tessaval::platform {

// Lets assistive technology read a string grid as a table of named cells.
// Installed with InstallAccessibility.
QAccessibleInterface* GridAccessibleFactory(const QString& className, QObject* object);

// Tells assistive technology that a cell's text has changed.
class TStringGrid;
void NotifyGridCellChanged(TStringGrid* grid, int col, int row);

// Receives what the grid tells assistive technology in place of the
// platform's accessibility bridge, also when no screen reader is listening
// (tests; the offscreen platform has no bridge that could be switched on).
// An empty one restores the bridge.
using TAccessibleEventSink = std::function<void(QAccessibleEvent& event)>;
void SetAccessibleEventSink(TAccessibleEventSink sink);

} // namespace tessaval::platform
