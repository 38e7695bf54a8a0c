#include "platform/controls.h"

#include <QMouseEvent>
#include <QScrollBar>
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

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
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
            OnClick(this);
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
        OnClick(this);
    }
}

} // namespace tessaval::platform
