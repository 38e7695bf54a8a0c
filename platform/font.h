#pragma once

#include <QColor>
#include <QFont>

namespace tessaval::platform {

// A control's font: face, character height in pixels, style and colour.
struct TFont {
    QFont Face;
    QColor Color;
    bool operator==(const TFont&) const = default;
};

enum TFontStyle : unsigned { fsRegular = 0, fsBold = 1, fsUnderline = 2 };

inline TFont MakeFont(const char* family, int heightPixels, unsigned style, QColor color)
{
    QFont face{QString::fromLatin1(family)};
    face.setPixelSize(heightPixels);
    face.setBold((style & fsBold) != 0);
    face.setUnderline((style & fsUnderline) != 0);
    return TFont{face, color};
}

} // namespace tessaval::platform
