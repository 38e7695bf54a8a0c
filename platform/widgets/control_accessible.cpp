#include "platform/widgets/control_accessible.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"

#include <QAccessibleWidget>

namespace tessaval::platform {

namespace {

// The static text as a link. It stays out of the tab order, so the only
// way a keyboard user reaches it is through assistive technology, which
// presses it with the link's default action.
class TStaticTextAccessible final : public QAccessibleWidget {
public:
    explicit TStaticTextAccessible(TStaticText* text)
        : QAccessibleWidget(text, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString result = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && result.isEmpty()) {
            result = Label()->text();
        }
        return result;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.linked = true;
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction()) {
            if (Label()->isEnabled()) {
                Label()->Click();
            }
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    TStaticText* Label() const { return static_cast<TStaticText*>(widget()); }
};

} // namespace

QAccessibleInterface* ControlAccessibleFactory(const QString&, QObject* object)
{
    if (auto* form = dynamic_cast<TForm*>(object)) {
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    if (auto* text = dynamic_cast<TStaticText*>(object)) {
        return new TStaticTextAccessible(text);
    }
    return nullptr;
}

} // namespace tessaval::platform
