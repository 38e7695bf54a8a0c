#include "platform/widgets/quiet_scroll_bar.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace tessaval::platform {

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
        Picture.fill(palette().color(QPalette::Window));
        QPainter painter(&Picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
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
