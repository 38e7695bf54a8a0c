#include "platform/controls.h"

#include "platform/quiet_scroll_bar.h"

#include <QAbstractButton>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

namespace tessaval::platform {

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

} // namespace

void ApplyFont(QWidget* control, const TFont& font)
{
    control->setFont(font.Face);
    if (font.Color.IsSystem()) {
        return;
    }
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, TextRole(control), font.Color.Fixed());
    }
    control->setPalette(palette);
}

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBar(new TQuietScrollBar(Qt::Vertical, this));
    // The bar sits alone in a holder of its own size and paints all of it, so
    // a repaint of the bar need not repaint what lies beneath.
    verticalScrollBar()->parentWidget()->setAttribute(Qt::WA_OpaquePaintEvent);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    // Narrow inner margins, as an edit control has, so that a line fills the
    // width the layout gives it.
    document()->setDocumentMargin(2);
}

void TMemo::Clear()
{
    clear();
}

void TMemo::AddLine(std::string_view text)
{
    appendPlainText(ToQString(text));
}

int TMemo::LineCount() const
{
    const QTextDocument* doc = document();
    if (doc->isEmpty()) {
        return 0;
    }
    return doc->blockCount();
}

std::string TMemo::Line(int index) const
{
    return document()->findBlockByNumber(index).text().toStdString();
}

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(std::string_view caption)
{
    setText(ToQString(caption));
    adjustSize();
}

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) {
            RunHandler([this] { OnClick(this); });
        }
    });
}

namespace {

// Return or Enter with no modifier but the keypad's own.
bool IsEnterKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

void TButton::keyPressEvent(QKeyEvent* event)
{
    // QPushButton takes Return only as a dialog's default
    // button; here it presses the focused button, as Space does.
    if (IsEnterKey(event)) {
        if (!event->isAutoRepeat()) {
            setDown(true);
        }
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TButton::keyReleaseEvent(QKeyEvent* event)
{
    if (IsEnterKey(event)) {
        event->accept();
        if (!event->isAutoRepeat() && isDown()) {
            setDown(false);
            click();
        }
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

TStaticText::TStaticText(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TStaticText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        ChooseTextRole();
    }
}

void TStaticText::ChooseTextRole()
{
    const QPalette& colours = palette();
    const bool readable =
        ContrastRatio(colours.color(QPalette::WindowText), colours.color(QPalette::Window)) >= MinimumLinkContrast;
    const QPalette::ColorRole role = readable ? QPalette::WindowText : QPalette::Link;
    // Setting the role makes QWidget send a palette change again, which
    // comes back here: set it only when it differs.
    if (foregroundRole() != role) {
        setForegroundRole(role);
    }
}

void TStaticText::mousePressEvent(QMouseEvent* event)
{
    Pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TStaticText::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = Pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    Pressed = false;
    event->accept();
    if (click) {
        Click();
    }
}

void TStaticText::Click()
{
    if (OnClick) {
        RunHandler([this] { OnClick(this); });
    }
}

} // namespace tessaval::platform
