#pragma once

#include <QImage>
#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tessaval::platform {

// A scroll bar that keeps its last picture and draws it again while nothing
// that it shows has changed. A memo that grows by a line at a time changes
// the bar's range with every line, and QAbstractScrollArea repaints the bar each time;
// once the slider is at its smallest and at the bottom, the picture stays the
// same, and copying it is far cheaper than having the style draw it anew.
class TQuietScrollBar : public QScrollBar {
public:
    TQuietScrollBar(Qt::Orientation orientation, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Everything the picture depends on, apart from the range itself. The
    // palette and the style are part of it, so a picture in old colours is
    // never drawn again.
    struct TPicture {
        QSize Size;
        qreal Ratio = 1.0;
        QRect Slider;
        int State = 0;
        int ActiveParts = 0;
        bool CanScrollBack = false;
        bool CanScrollOn = false;
        qint64 Palette = 0;
        const void* Style = nullptr;
        bool operator==(const TPicture&) const = default;
    };

    QStyleOptionSlider DrawingOption() const;

    TPicture Cached;
    QImage Picture;
    QStyle::SubControl Pressed = QStyle::SC_None;
};

} // namespace tessaval::platform
