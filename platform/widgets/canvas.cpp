#include "platform/widgets/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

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
    const qreal ratio = Painter->device()->devicePixelRatioF();
    if (ratio != std::floor(ratio)) {
        // At a fractional scale a shaped text does not fall on the same
        // device pixels as text drawn afresh: it is drawn afresh there.
        const QFontMetrics metrics(Font.Face, Painter->device());
        Painter->drawText(QPoint(x, y + metrics.ascent()), QString::fromStdString(text));
        return;
    }
    if (!(ShapedFace == Font.Face) || ShapedTexts.size() >= MaxShapedTexts) {
        ShapedTexts.clear();
        ShapedFace = Font.Face;
        // A shaped text is placed by the top of its line, which lies the
        // font's exact ascent above the baseline; the baseline goes where
        // the font's whole-pixel ascent puts it below the given top.
        ShapedBaseline =
            QFontMetrics(Font.Face, Painter->device()).ascent() - QFontMetricsF(Font.Face, Painter->device()).ascent();
    }
    auto shaped = ShapedTexts.find(text);
    if (shaped == ShapedTexts.end()) {
        QStaticText fresh(QString::fromStdString(text));
        fresh.setTextFormat(Qt::PlainText);
        fresh.prepare(Painter->transform(), Font.Face);
        shaped = ShapedTexts.emplace(text, std::move(fresh)).first;
    }
    Painter->drawStaticText(QPointF(x, y + ShapedBaseline), shaped->second);
}

} // namespace tessaval::platform
