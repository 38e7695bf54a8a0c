#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace tessaval::platform {

// Tells assistive technology what the form and the static text are: the form
// is a window (QAccessibleWidget would call a bare top-level widget a client area),
// and the static text, which opens something when clicked, is a link whose
// press action is that click. Installed with InstallAccessibility.
QAccessibleInterface* ControlAccessibleFactory(const QString& className, QObject* object);

} // namespace tessaval::platform
