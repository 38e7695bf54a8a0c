#pragma once

#include "platform/widgets/events.h"
#include "platform/widgets/frame_pacer.h"

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <initializer_list>

namespace tessaval::platform {

// A top-level window. The first time it is shown, its frame is centred on the
// available area of its screen (the screen less panels and docks); where the
// frame is larger than that area, its top-left corner is kept inside it, so
// that the title bar can be reached. It raises OnActivate when it becomes the
// application's active form. The program has one form, so that happens once,
// when it is first shown: the window system may grant keyboard activation
// late or never (a bare X server has no window manager to grant it), and the
// board must not wait for that.
// Closing the form takes it off the screen at once; closing the main form
// also asks the application to end (Terminate). The form is destroyed only
// once the message loop has ended, so a search that is running can still use
// its controls until it has seen the request and returned.
// The form is repainted at most once per frame of its screen: changes that
// come sooner are painted together at the next frame (see TFramePacer).
// Moved onto a screen of another scale, the form keeps its size in logical
// pixels, and so its whole layout (see KeepSizeOnScreenChange).
class TForm : public QWidget {
public:
    TForm();

    TNotifyEvent OnActivate;

    // The client size the form's layout is designed for, in logical pixels.
    // The form takes that size, and cannot be made smaller, where the
    // available area of its screen holds it with the window's frame. Where
    // the area is smaller, the form's size is kept within it (again on every
    // screen the form moves to; a form the program made smaller grows back
    // where there is room), and the layout scrolls in the form: scroll bars
    // show along the edges that cut it off, the wheel scrolls it, and a
    // control that the Tab key moves the focus to is scrolled into view, so
    // that every control can still be reached. There the user can make the
    // form smaller still, down to its smallest view (SetSmallestView).
    void SetLayoutSize(QSize size);
    QSize LayoutSize() const { return Layout; }
    // Where the layout scrolls, the form's minimum: a view of this size with
    // both scroll bars beside it, within the layout's size and the screen's
    // available area. Where the layout fits the screen, the layout's size
    // stays the minimum. Until this is set, the minimum where the layout
    // scrolls is as much of the layout as the screen's area holds.
    void SetSmallestView(QSize size);
    QSize SmallestView() const { return Smallest; }
    // How far the layout is scrolled: the layout's point at the form's
    // top-left corner.
    QPoint ScrollOffset() const { return Offset; }

    // Children docked to the bottom edge span the client width and follow
    // that edge when the form is resized; where the layout scrolls, they lie
    // at its bottom.
    void DockBottom(QWidget* child);

    // Grows the layout where a control reaches past it (or, from above, into
    // what is docked at its bottom), as one that has grown to hold a longer
    // text may: the layout size then holds every control.
    void HoldControls();

    void setVisible(bool visible) override;

    // Paints these controls on the screen at once, each with what lies under
    // it on the form, and a label also where its previous text showed, and
    // the form's area `also` (in its coordinates). Only that part of the
    // window is painted, so no other control's painting runs, and no pending
    // event is handled; what Qt has marked for repainting is still repainted
    // when pending events are next handled.
    void PaintNow(std::initializer_list<QWidget*> controls, const QRegion& also = QRegion());
    // Paints everything that has changed at once, without waiting for the
    // screen's next frame.
    void PaintChanges() { Pacer.PaintNow(); }
    // Whether changes wait for the next frame to be painted.
    bool RepaintWaiting() const { return Pacer.Waiting(); }
    const TFramePacer& Frames() const { return Pacer; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A turn of the wheel, or a touchpad's swipe, over the form's ground or
    // over its scroll bars moves the layout along the axis the hand moved:
    // a vertical turn down or up, a sideways one (a tilt wheel, buttons 6
    // and 7 on X11) across, and a vertical turn with Shift across too. Over
    // the horizontal scroll bar a vertical turn moves that bar, as over any
    // scroll bar. A turn goes to one bar only, the one its larger part is
    // along; where that bar is hidden or at its end, the layout stays where
    // it is: the turn never runs on along the other axis.
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void PlaceOnScreen();
    QMargins FrameMargins() const;
    void LayOutDocked();
    void WatchScreen();
    void KeepSizeOnScreenChange();
    void FitToScreen();
    QSize Viewport() const;
    void UpdateScrollBars();
    void ScrollTo(QPoint offset);
    void ScrollIntoView(QWidget* control);
    void ScrollByWheel(QWheelEvent* event, const QScrollBar* over);
    // Whether the child is one of the form's own scroll bars or the corner
    // between them, which stay in place while the layout scrolls.
    bool ScrollsTheLayout(const QWidget* child) const
    {
        return child != nullptr && (child == Horizontal || child == Vertical || child == Corner);
    }

    bool ShownBefore = false;
    // The window manager adds the frame only after the window has first been
    // placed; the window is placed once more when the frame has come, unless
    // the user has moved, maximised or minimised it by then.
    bool AutoPlaced = false;
    QPoint PlacedAt;
    QMargins PlacedMargins;
    QWidget* DockedBottom = nullptr;
    // The window whose screen changes are watched; the size to keep through
    // the last screen change, and the scale the form was last laid out at.
    QPointer<QWindow> ScreenWatched;
    QSize KeptSize;
    qreal KeptRatio = 0.0;
    qreal LaidOutRatio = 0.0;
    TFramePacer Pacer{*this};
    QSize Layout;
    QSize Smallest;
    // The size the form last gave itself to fit its screen, while the user
    // has not resized it since.
    QSize FittedSize;
    QPoint Offset;
    // The form moves its controls itself rather than through a QScrollArea,
    // which (measured with Qt 6.4) puts the area, its viewport and a content
    // widget between the window and every control, for assistive technology
    // too; brings the memo's text cursor into view on Tab, not the memo; and
    // turns Shift with the wheel into a page down. The wheel, the minimum and
    // the docked bottom would stay the form's own code all the same.
    //
    // Made when the layout first needs them.
    QScrollBar* Horizontal = nullptr;
    QScrollBar* Vertical = nullptr;
    QWidget* Corner = nullptr;
    // While the form hands a turn of the wheel on to one of its bars.
    bool HandingOnWheel = false;
};

} // namespace tessaval::platform
