#include "platform/widgets/accessibility.h"

#include "platform/widgets/control_accessible.h"
#include "platform/widgets/grid_accessible.h"

#include <QAccessible>

namespace tessaval::platform {

void InstallAccessibility()
{
    QAccessible::installFactory(GridAccessibleFactory);
    QAccessible::installFactory(ControlAccessibleFactory);
}

void RemoveAccessibility()
{
    QAccessible::removeFactory(ControlAccessibleFactory);
    QAccessible::removeFactory(GridAccessibleFactory);
}

} // namespace tessaval::platform
