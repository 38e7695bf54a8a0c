#include "platform/controls.h"

#include <QAccessible>
#include <QBackingStore>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>

namespace tessaval::platform {

void ApplyFont(QWidget* control, const TFont& font)
{
    control->setFont(font.Face);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, font.Color);
    palette.setColor(QPalette::Text, font.Color);
    palette.setColor(QPalette::ButtonText, font.Color);
    control->setPalette(palette);
}

TQuietScrollBar::TQuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    // The style paints the whole bar, so what lies under it never needs
    // painting, and a skipped paint leaves the bar's own pixels in place.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TQuietScrollBar::TPicture TQuietScrollBar::CurrentPicture() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return TPicture{rect(),
                    style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                    static_cast<int>(option.state),
                    static_cast<int>(option.activeSubControls),
                    value() > minimum(),
                    value() < maximum(),
                    palette().cacheKey()};
}

bool TQuietScrollBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::Show:
    case QEvent::Resize:
        PaintedValid = false;
        break;
    default:
        break;
    }
    return QScrollBar::event(event);
}

void TQuietScrollBar::paintEvent(QPaintEvent* event)
{
    // Only the window's own surface keeps the pixels painted before; a
    // render into anything else (a grab, say) is always painted in full.
    const QPaintDevice* target = redirected(nullptr);
    QBackingStore* surface = window()->backingStore();
    const bool toWindow = target == nullptr || (surface != nullptr && target == surface->paintDevice());
    const TPicture picture = CurrentPicture();
    if (toWindow && PaintedValid && picture == Painted) {
        return;
    }
    QScrollBar::paintEvent(event);
    if (toWindow && event->rect().contains(rect())) {
        Painted = picture;
        PaintedValid = true;
    }
}

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBar(new TQuietScrollBar(Qt::Vertical, this));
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
    appendPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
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

TStaticText::TStaticText(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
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
    if (click && OnClick) {
        RunHandler([this] { OnClick(this); });
    }
}

} // namespace tessaval::platform
