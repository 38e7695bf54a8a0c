#include "platform/desktop/scale_check.h"

#include "platform/desktop/translation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <stdexcept>

namespace tessaval::platform {

// The range, measured on Xvfb and on a headless weston with Qt 6.4: the
// program started with each variable set alone, its window waited for
// (exposed) for five seconds, then closed. QT_SCALE_FACTOR: the window
// showed from 0.001 to 20000 on X11 and from 0.0001 to 1000 on Wayland, and
// never at 0, nan, inf, 1e10 or 1e308, nor on X11 at 0.0005 and below;
// below 0.1 Qt warns of unbalanced painter states as it paints; at 20000 the
// start took 2.8 s, and from 1e5 Qt asks the X server for buffers of more
// than 4 GiB. QT_SCREEN_SCALE_FACTORS fails alike (inf, 1e10, 1e308, and on
// X11 0.0001). QT_FONT_DPI: 999999999 took 13 s and a 15 GB buffer on X11,
// and ended the program with SIGSEGV on Wayland. The accepted range keeps
// each variable within 0.1 to 10, which leaves all three together (0.001 to
// 1000) within what showed the window at once on both.

namespace {

constexpr const char* ScaleContext = "ScaleCheck";

std::string ScaleVariable(const char* name)
{
    return qEnvironmentVariable(name).toStdString();
}

// Whether the text is a number of the accepted scale range, read as Qt
// reads it (QByteArray::toDouble: the C locale's numbers, spaces around
// them, also "nan" and "inf").
bool IsAcceptedScale(const QByteArray& text)
{
    bool ok = false;
    const double factor = text.toDouble(&ok);
    return ok && std::isfinite(factor) && factor >= SmallestScale && factor <= LargestScale;
}

std::string ScaleFactorProblem(const char* variable, const QByteArray& factor)
{
    //: %1: the environment variable, %2: the scale factor it holds, %3 and %4: the smallest and the largest
    //: factor the program accepts
    return Message(ScaleContext,
                   QT_TRANSLATE_NOOP("ScaleCheck",
                                     "%1 asks for the scale factor '%2', at which the window cannot be drawn; "
                                     "unset %1, or give it scale factors from %3 to %4"),
                   -1, std::string(variable), factor.toStdString(), QString::number(SmallestScale).toStdString(),
                   QString::number(LargestScale).toStdString());
}

} // namespace

TScaleEnvironment TScaleEnvironment::Current()
{
    return {ScaleVariable("QT_SCALE_FACTOR"), ScaleVariable("QT_SCREEN_SCALE_FACTORS"), ScaleVariable("QT_FONT_DPI")};
}

std::string ScaleProblem(const TScaleEnvironment& environment)
{
    if (!environment.ScaleFactor.empty() && !IsAcceptedScale(QByteArray::fromStdString(environment.ScaleFactor))) {
        return ScaleFactorProblem("QT_SCALE_FACTOR", QByteArray::fromStdString(environment.ScaleFactor));
    }
    // Each screen's factor, alone ("2") or after the screen's name
    // ("DP-1=2"); Qt splits at the last '='.
    for (const QByteArray& entry : QByteArray::fromStdString(environment.ScreenScaleFactors).split(';')) {
        if (entry.trimmed().isEmpty()) {
            continue;
        }
        const QByteArray factor = entry.mid(entry.lastIndexOf('=') + 1);
        if (!IsAcceptedScale(factor)) {
            return ScaleFactorProblem("QT_SCREEN_SCALE_FACTORS", factor);
        }
    }
    if (!environment.FontDpi.empty()) {
        // Qt reads it as a whole number in C's notation: 96, 0x60, 0140.
        bool ok = false;
        const int dpi = QByteArray::fromStdString(environment.FontDpi).trimmed().toInt(&ok, 0);
        if (!ok || dpi < SmallestFontDpi || dpi > LargestFontDpi) {
            //: %1: the font resolution that QT_FONT_DPI holds, %2 and %3: the smallest and the largest the program
            //: accepts, in dots per inch
            return Message(ScaleContext,
                           QT_TRANSLATE_NOOP("ScaleCheck",
                                             "QT_FONT_DPI asks for the font resolution '%1', at which the window "
                                             "cannot be drawn; unset it, or set it to a whole number from %2 to %3"),
                           -1, environment.FontDpi, std::to_string(SmallestFontDpi), std::to_string(LargestFontDpi));
        }
    }
    return {};
}

void CheckScaleCanBeDrawn()
{
    // Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
    if constexpr (QT_VERSION < QT_VERSION_CHECK(7, 0, 0)) {
        const std::string problem = ScaleProblem(TScaleEnvironment::Current());
        if (!problem.empty()) {
            throw std::runtime_error(problem);
        }
    }
}

} // namespace tessaval::platform
