#include "platform/widgets/quiet_scroll_bar.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tessaval::platform {

namespace {

// The rows of the picture, in device pixels, that the style draws at a time.
// Qt 6.4's raster engine hands a fill of 96 rows or more to the thread pool of
// Qt Gui, whose first such fill starts the pool's threads (gdb at the window's
// first paint, Fusion on Xvfb and offscreen: the scroll bar's groove, one
// gradient fill of its whole height, was the only fill that did, and started
// four threads, some 0.5 ms of the start). A bar as narrow as this one gains
// nothing from them; drawn in bands of this height, the same pixels come out
// and no fill reaches the pool. At fractional scales Fusion's rounded frames
// of other controls start the pool all the same.
constexpr int BandRows = 64;

} // namespace

TQuietScrollBar::TQuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    // The picture covers the whole bar, background included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QStyleOptionSlider TQuietScrollBar::DrawingOption() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    if (Pressed != QStyle::SC_None) {
        option.activeSubControls = Pressed;
        option.state |= QStyle::State_Sunken;
    } else if (underMouse()) {
        option.activeSubControls =
            style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, mapFromGlobal(QCursor::pos()), this);
    }
    return option;
}

void TQuietScrollBar::paintEvent(QPaintEvent*)
{
    const QStyleOptionSlider option = DrawingOption();
    const TPicture picture{size(),
                           devicePixelRatioF(),
                           style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                           static_cast<int>(option.state),
                           static_cast<int>(option.activeSubControls),
                           value() > minimum(),
                           value() < maximum(),
                           palette().cacheKey(),
                           style()};
    if (Picture.isNull() || !(picture == Cached)) {
        Picture = QImage(size() * picture.Ratio, QImage::Format_RGB32);
        Picture.setDevicePixelRatio(picture.Ratio);
        // Each band is drawn into an image of its own over the picture's own
        // rows, which bounds it as the picture would, moved up by a whole
        // number of device rows. A clip in place of the bands' images would
        // change what the style draws: Fusion's lines come out elsewhere
        // under a clip.
        // Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
        int bandRows = Picture.height();
        if constexpr (QT_VERSION < QT_VERSION_CHECK(7, 0, 0)) {
            bandRows = BandRows;
        }
        Picture.fill(palette().color(QPalette::Window));
        for (int top = 0; top < Picture.height(); top += bandRows) {
            const int rows = std::min(bandRows, Picture.height() - top);
            QImage band(Picture.scanLine(top), Picture.width(), rows, Picture.bytesPerLine(), QImage::Format_RGB32);
            band.setDevicePixelRatio(picture.Ratio);
            QPainter painter(&band);
            painter.translate(0, -top / picture.Ratio);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        }
        Cached = picture;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, Picture);
}

void TQuietScrollBar::mousePressEvent(QMouseEvent* event)
{
    const QStyleOptionSlider option = DrawingOption();
    Pressed = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
    QScrollBar::mousePressEvent(event);
}

void TQuietScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    Pressed = QStyle::SC_None;
    QScrollBar::mouseReleaseEvent(event);
    update();
}

} // namespace tessaval::platform
