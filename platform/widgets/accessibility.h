#pragma once

namespace tessaval::platform {

// Lets assistive technology read the widgets as what they are: the string
// grid as a table of named cells, the form as a window, the static text as
// a link (see grid_accessible.h and control_accessible.h). Installed once
// Qt's application exists, removed before it goes.
void InstallAccessibility();
void RemoveAccessibility();

} // namespace tessaval::platform
