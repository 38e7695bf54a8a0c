#pragma once

#include "platform/widgets/font.h"

#include <QBrush>
#include <QPen>
#include <QStaticText>

#include <cstdint>
#include <string>
#include <unordered_map>

class QPainter;

namespace tessaval::platform {

// A rectangle in pixels; right and bottom are exclusive.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// A control's drawing surface. Its font, pen and brush last from one paint to
// the next until something changes them; drawing is possible only while the
// control paints. A font in the system's window-text colour writes in the
// text colour of the control's palette as it is at that paint.
class TCanvas {
public:
    TFont Font{QFont(), clWindowText};
    QPen Pen{QColor(0, 0, 0), 1};
    QBrush Brush{QColor(255, 255, 255)};

    // Outlines the rectangle with the pen, one pixel wide, along its inside
    // edge, and fills the inside with the brush.
    void Rectangle(const TRect& rect);

    // Writes text with its top-left corner (not its baseline) at (x, y).
    void TextOut(std::int32_t x, std::int32_t y, const std::string& text);

    // Used by the control around its paint, with the control's palette in
    // its current colour group.
    void BeginPaint(QPainter* painter, const QPalette& palette)
    {
        Painter = painter;
        Palette = palette;
    }
    void EndPaint() { Painter = nullptr; }

private:
    QPainter* Painter = nullptr;
    QPalette Palette;

    // Each text as last shaped in ShapedFace, so that painting it again does
    // not shape it again; and where a shaped text's top goes for its
    // baseline to be where text drawn at a whole-pixel baseline has it.
    static constexpr std::size_t MaxShapedTexts = 64;
    std::unordered_map<std::string, QStaticText> ShapedTexts;
    QFont ShapedFace;
    qreal ShapedBaseline = 0.0;
};

} // namespace tessaval::platform
