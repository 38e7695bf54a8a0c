#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>

namespace tessaval::platform {

void TCanvas::Rectangle(const TRect& rect)
{
    if (Painter == nullptr || rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return;
    }
    const QRect area(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    Painter->fillRect(area, Brush);
    if (Pen.style() != Qt::NoPen) {
        // Four one-pixel edges inside the area, so the outline never spills
        // into the neighbouring cell.
        const QBrush edge(Pen.color());
        Painter->fillRect(QRect(area.left(), area.top(), area.width(), 1), edge);
        Painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), edge);
        Painter->fillRect(QRect(area.left(), area.top(), 1, area.height()), edge);
        Painter->fillRect(QRect(area.right(), area.top(), 1, area.height()), edge);
    }
}

void TCanvas::TextOut(std::int32_t x, std::int32_t y, const std::string& text)
{
    if (Painter == nullptr) {
        return;
    }
    Painter->setFont(Font.Face);
    // The surface is the control's window-coloured inside, on which the
    // palette's text role is the window-text colour.
    Painter->setPen(Font.Color.Resolve(Palette, QPalette::Text));
    const QFontMetrics metrics(Font.Face, Painter->device());
    Painter->drawText(QPoint(x, y + metrics.ascent()), QString::fromStdString(text));
}

} // namespace tessaval::platform
