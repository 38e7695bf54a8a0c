#include "platform/widgets/controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace tessaval::platform {

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
}

void TLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    Painted = geometry();
}

void TLabel::SetCaption(std::string_view caption)
{
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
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

QRect TButton::TextArea() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void TButton::SetCaption(const QString& caption)
{
    setText(caption);
    QStyleOptionButton option;
    initStyleOption(&option);
    // What the style puts around one line of text, across and down.
    const QSize oneLine = style()->sizeFromContents(
        QStyle::CT_PushButton, &option, QSize(fontMetrics().horizontalAdvance(caption), fontMetrics().height()), this);
    Wrapping = oneLine.width() > width();
    if (!Wrapping) {
        return;
    }
    const int across = width() - (oneLine.width() - fontMetrics().horizontalAdvance(caption));
    const QRect lines = fontMetrics().boundingRect(QRect(0, 0, across, 0), Qt::TextWordWrap, caption);
    const int down = oneLine.height() - fontMetrics().height() + lines.height();
    resize(width(), std::max(height(), down));
}

void TButton::paintEvent(QPaintEvent* event)
{
    if (!Wrapping) {
        QPushButton::paintEvent(event);
        return;
    }
    // The style's button without its text, which it would draw on one
    // line, and the text wrapped inside its margins.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(TextArea(), Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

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
    // An opaque control: it fills its whole rectangle with the window colour,
    // so that nothing beneath shows through where the window is made smaller
    // than its layout and the line lies over other controls.
    setAutoFillBackground(true);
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
