#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace tessaval::platform {

// A font's colour: either a fixed colour, or the system's window-text colour.
// The system colour is no fixed value: it stands for whatever the desktop's
// palette holds for text at the moment the text is written, so it follows a
// dark palette, and a switch of palettes while the program runs.
class TColor {
public:
    // A fixed colour.
    constexpr TColor(const QColor& fixed)
        : Value(fixed)
    {
    }

    // The system's window-text colour.
    static constexpr TColor WindowText() { return TColor(); }

    bool IsSystem() const { return !Value.isValid(); }
    // The fixed colour; invalid for the system colour.
    QColor Fixed() const { return Value; }

    // The colour to write with, for text on a background whose text role in
    // the palette is `role`.
    QColor Resolve(const QPalette& palette, QPalette::ColorRole role) const
    {
        return IsSystem() ? palette.color(role) : Value;
    }

    bool operator==(const TColor&) const = default;

private:
    constexpr TColor() = default;

    QColor Value;
};

inline constexpr TColor clWindowText = TColor::WindowText();

// A control's font: face, character height in pixels, style and colour.
struct TFont {
    QFont Face;
    TColor Color = clWindowText;
    bool operator==(const TFont&) const = default;
};

enum TFontStyle : unsigned { fsRegular = 0, fsBold = 1, fsUnderline = 2 };

inline TFont MakeFont(const char* family, int heightPixels, unsigned style, const TColor& color)
{
    QFont face{QString::fromLatin1(family)};
    face.setPixelSize(heightPixels);
    face.setBold((style & fsBold) != 0);
    face.setUnderline((style & fsUnderline) != 0);
    return TFont{face, color};
}

// The contrast ratio of two colours, from 1 (the same luminance) to 21
// (black and white), as the accessibility guidelines for the web measure it.
// Body text wants at least 4.5, large or bold text and links at least 3.
double ContrastRatio(const QColor& a, const QColor& b);

} // namespace tessaval::platform
