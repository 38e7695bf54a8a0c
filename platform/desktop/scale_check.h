#pragma once

#include <string>

namespace tessaval::platform {

// The scale the environment asks Qt to draw at: QT_SCALE_FACTOR, the
// factors of QT_SCREEN_SCALE_FACTORS ("2;1" or "DP-1=2;HDMI-1=1") and the
// font resolution QT_FONT_DPI (96 is scale 1). An empty variable counts as
// unset, as it does for Qt.
struct TScaleEnvironment {
    std::string ScaleFactor;        // QT_SCALE_FACTOR
    std::string ScreenScaleFactors; // QT_SCREEN_SCALE_FACTORS
    std::string FontDpi;            // QT_FONT_DPI

    static TScaleEnvironment Current();
};

// The scale factors the program accepts from each variable, and the font
// resolutions (their 96ths): Qt draws the window at every one of them.
// Measured in scale_check.cpp.
constexpr double SmallestScale = 0.1;
constexpr double LargestScale = 10;
constexpr int SmallestFontDpi = 10;
constexpr int LargestFontDpi = 960;

// Why Qt cannot draw the window at the scale the environment asks for: the
// first variable that does not hold a number in the accepted range (for
// QT_SCREEN_SCALE_FACTORS, each screen's factor), with what to do about it.
// Empty where every one that is set does.
std::string ScaleProblem(const TScaleEnvironment& environment);

// Throws std::runtime_error with ScaleProblem's message for the current
// environment, before Qt reads it.
// Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
void CheckScaleCanBeDrawn();

} // namespace tessaval::platform
