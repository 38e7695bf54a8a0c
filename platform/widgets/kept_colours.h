#pragma once

#include "platform/widgets/font.h"

#include <QColor>
#include <QWidget>

namespace tessaval::platform {

// Gives a control its own font and text colour. A fixed colour holds while
// the control is enabled; disabled, it shows the style's disabled text. The
// system's window-text colour leaves the text to the palette the control
// inherits, so it follows the desktop, disabled colours included.
// A fixed colour is kept through every later change of the control's palette,
// however the desktop makes it (see ApplyColor).
void ApplyFont(QWidget* control, const TFont& font);

// Gives a control its own background colour in every state: an editor's base,
// any other control's window, which the control then fills itself with.
// The colour is kept whatever palette the control is given later. A desktop
// that switches colour schemes while the program runs may not only change
// the application's palette, which leaves a control's own colours alone, but
// also set the scheme's whole palette on every widget, which replaces them;
// the control's own colours are put back whenever its palette changes.
void ApplyColor(QWidget* control, const QColor& colour);

} // namespace tessaval::platform
