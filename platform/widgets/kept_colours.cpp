#include "platform/widgets/kept_colours.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>

#include <vector>

namespace tessaval::platform {

namespace {

// The palette role that a control writes its own text in: an editor on its
// base, a button on its face, anything else on the window.
QPalette::ColorRole TextRole(const QWidget* control)
{
    if (qobject_cast<const QAbstractScrollArea*>(control) != nullptr) {
        return QPalette::Text;
    }
    if (qobject_cast<const QAbstractButton*>(control) != nullptr) {
        return QPalette::ButtonText;
    }
    return QPalette::WindowText;
}

// The colours that a control keeps, put back whenever the palette of the
// control, or of the viewport that a scroll area paints its contents on,
// changes. The desktop's theme may set its palette on the viewport as well.
class TKeptColours final : public QObject {
public:
    static TKeptColours& Of(QWidget* control)
    {
        // The class has no meta-object of its own, so Qt's child
        // look-up could not tell it from other children.
        for (QObject* child : control->children()) {
            if (auto* kept = dynamic_cast<TKeptColours*>(child)) {
                return *kept;
            }
        }
        return *new TKeptColours(control);
    }

    void Keep(QPalette::ColorGroup group, QPalette::ColorRole role, const QColor& colour)
    {
        for (TEntry& entry : Entries) {
            if (entry.Group == group && entry.Role == role) {
                entry.Colour = colour;
                return;
            }
        }
        Entries.push_back({group, role, colour});
    }

    // Sets the kept colours in the control's own palette, also where the
    // palette it inherits has them now, so that the control keeps them when
    // that palette changes.
    void Apply()
    {
        auto* control = static_cast<QWidget*>(parent());
        PutBack(control, true);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
            PutBack(area->viewport(), false);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            PutBack(static_cast<QWidget*>(watched), false);
        }
        return false;
    }

private:
    struct TEntry {
        QPalette::ColorGroup Group;
        QPalette::ColorRole Role;
        QColor Colour;
    };

    explicit TKeptColours(QWidget* control)
        : QObject(control)
    {
        control->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
            area->viewport()->installEventFilter(this);
        }
    }

    void PutBack(QWidget* widget, bool always) const
    {
        QPalette palette = widget->palette();
        bool changed = always;
        for (const TEntry& entry : Entries) {
            if (palette.color(entry.Group, entry.Role) != entry.Colour) {
                palette.setColor(entry.Group, entry.Role, entry.Colour);
                changed = true;
            }
        }
        // Setting the palette sends a palette change again, which comes back
        // here and finds nothing to do.
        if (changed) {
            widget->setPalette(palette);
        }
    }

    std::vector<TEntry> Entries;
};

} // namespace

void ApplyFont(QWidget* control, const TFont& font)
{
    control->setFont(font.Face);
    if (font.Color.IsSystem()) {
        return;
    }
    TKeptColours& kept = TKeptColours::Of(control);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        kept.Keep(group, TextRole(control), font.Color.Fixed());
    }
    kept.Apply();
}

void ApplyColor(QWidget* control, const QColor& colour)
{
    const bool editor = qobject_cast<const QAbstractScrollArea*>(control) != nullptr;
    TKeptColours& kept = TKeptColours::Of(control);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        kept.Keep(group, editor ? QPalette::Base : QPalette::Window, colour);
    }
    // An editor's viewport fills itself with the base already.
    if (!editor) {
        control->setAutoFillBackground(true);
    }
    kept.Apply();
}

} // namespace tessaval::platform
