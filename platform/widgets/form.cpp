#include "platform/widgets/form.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/form_owner.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaval::platform {

namespace {

// How far one step of a scroll bar's arrows moves the layout, in logical
// pixels.
constexpr int ScrollStep = 20;

} // namespace

TForm::TForm() = default;

void TForm::SetLayoutSize(QSize size)
{
    ScrollTo(QPoint(0, 0));
    Layout = size;
    FittedSize = QSize();
    setMinimumSize(size);
    resize(size);
    if (isVisible()) {
        FitToScreen();
    } else {
        UpdateScrollBars();
    }
}

void TForm::SetSmallestView(QSize size)
{
    Smallest = size;
    if (isVisible()) {
        FitToScreen();
    }
}

void TForm::FitToScreen()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!Layout.isValid() || screen == nullptr) {
        return;
    }
    // The client area that the screen's available area holds with the
    // frame; before the window manager has framed the window, its frame is
    // taken as none, and the form fits again when the frame has come.
    const QRect available = screen->availableGeometry();
    const QMargins frame = FrameMargins();
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    const bool scrolls = Layout.width() > room.width() || Layout.height() > room.height();
    QSize minimum = Layout;
    if (scrolls && Smallest.isValid()) {
        // Where the layout scrolls anyway, the user may make the window
        // smaller still, to set it beside another: its view can shrink to
        // the smallest one, with room for both bars, which show there.
        const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        minimum = (Smallest + QSize(thickness, thickness)).boundedTo(Layout);
    }
    minimum = minimum.boundedTo(room);
    setMinimumSize(minimum);
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // A form that was made smaller to fit grows back towards its layout
        // where there is room; one the user has resized keeps its size where
        // that fits.
        const QSize wanted = (size() == FittedSize ? Layout : size()).boundedTo(room).expandedTo(minimum);
        if (wanted != size()) {
            resize(wanted);
            FittedSize = wanted;
        }
    }
    UpdateScrollBars();
}

QSize TForm::Viewport() const
{
    QSize viewport = size();
    if (Vertical != nullptr && !Vertical->isHidden()) {
        viewport.rwidth() -= Vertical->width();
    }
    if (Horizontal != nullptr && !Horizontal->isHidden()) {
        viewport.rheight() -= Horizontal->height();
    }
    return viewport;
}

void TForm::UpdateScrollBars()
{
    if (!Layout.isValid()) {
        return;
    }
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = Layout.width() > width();
    const bool down = Layout.height() > height() - (across ? thickness : 0);
    across = Layout.width() > width() - (down ? thickness : 0);
    if (Horizontal == nullptr) {
        if (!across && !down) {
            return;
        }
        Horizontal = new QScrollBar(Qt::Horizontal, this);
        Vertical = new QScrollBar(Qt::Vertical, this);
        // The square where the bars meet, which covers the layout there as
        // the bars do beside it.
        Corner = new QWidget(this);
        Corner->setAutoFillBackground(true);
        Corner->hide();
        for (QScrollBar* bar : {Horizontal, Vertical}) {
            bar->setFocusPolicy(Qt::NoFocus);
            bar->setSingleStep(ScrollStep);
            bar->hide();
            bar->installEventFilter(this);
            connect(bar, &QScrollBar::valueChanged, this,
                    [this] { ScrollTo(QPoint(Horizontal->value(), Vertical->value())); });
        }
    }
    const QSize viewport(width() - (down ? thickness : 0), height() - (across ? thickness : 0));
    {
        const QSignalBlocker quietAcross(Horizontal);
        const QSignalBlocker quietDown(Vertical);
        Horizontal->setRange(0, across ? Layout.width() - viewport.width() : 0);
        Horizontal->setPageStep(viewport.width());
        Horizontal->setGeometry(0, height() - thickness, viewport.width(), thickness);
        Horizontal->setVisible(across);
        Vertical->setRange(0, down ? Layout.height() - viewport.height() : 0);
        Vertical->setPageStep(viewport.height());
        Vertical->setGeometry(width() - thickness, 0, thickness, viewport.height());
        Vertical->setVisible(down);
    }
    Corner->setGeometry(viewport.width(), viewport.height(), thickness, thickness);
    Corner->setVisible(across && down);
    Horizontal->raise();
    Vertical->raise();
    Corner->raise();
    ScrollTo(QPoint(Horizontal->value(), Vertical->value()));
}

void TForm::ScrollTo(QPoint offset)
{
    const QPoint delta = offset - Offset;
    Offset = offset;
    if (!delta.isNull()) {
        // The children were placed in the layout's coordinates, unscrolled.
        for (QObject* object : children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && !ScrollsTheLayout(child) && child != DockedBottom) {
                child->move(child->pos() - delta);
            }
        }
    }
    LayOutDocked();
}

void TForm::ScrollIntoView(QWidget* control)
{
    if (Horizontal == nullptr || (Horizontal->isHidden() && Vertical->isHidden())) {
        return;
    }
    // The control's place in the layout, and the offsets that show it whole
    // (or its top-left part, where it is larger than the form).
    const QRect place = QRect(control->mapTo(this, QPoint(0, 0)), control->size()).translated(Offset);
    const QSize viewport = Viewport();
    const auto show = [](int offset, int start, int end, int length) {
        if (start < offset) {
            return start;
        }
        return end > offset + length ? std::min(start, end - length) : offset;
    };
    Horizontal->setValue(show(Offset.x(), place.left(), place.right() + 1, viewport.width()));
    Vertical->setValue(show(Offset.y(), place.top(), place.bottom() + 1, viewport.height()));
}

bool TForm::focusNextPrevChild(bool next)
{
    // As the keyboard moves the focus: the control that takes it comes into
    // view. A focus given otherwise (a click, the program) moves nothing, so
    // the window first shows the layout from its top-left corner.
    const bool moved = QWidget::focusNextPrevChild(next);
    if (QWidget* focused = focusWidget(); moved && focused != nullptr) {
        ScrollIntoView(focused);
    }
    return moved;
}

void TForm::wheelEvent(QWheelEvent* event)
{
    // Over the form's own ground, or passed on by a control that had no use
    // for it (the memo at the end of its text, say). A turn that the form
    // has handed on to a bar and that the bar could not follow ends here.
    if (HandingOnWheel) {
        event->accept();
        return;
    }
    ScrollByWheel(event, nullptr);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    // A turn over one of the form's bars is handled here, not by the bar:
    // the bar would move along its own axis whichever way the hand moved,
    // and a turn it cannot follow would go on to the form, and so to the
    // other bar.
    if (event->type() == QEvent::Wheel && !HandingOnWheel && (watched == Horizontal || watched == Vertical)) {
        ScrollByWheel(static_cast<QWheelEvent*>(event), static_cast<QScrollBar*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::ScrollByWheel(QWheelEvent* event, const QScrollBar* over)
{
    event->accept();
    QPoint angle = event->angleDelta();
    QPoint pixels = event->pixelDelta();
    const bool sideways = std::abs(angle.x()) > std::abs(angle.y());
    const bool across = sideways || (event->modifiers() & Qt::ShiftModifier) || over == Horizontal;
    if (across && !sideways) {
        // The wheel's turn down moves the layout to the right.
        angle = angle.transposed();
        pixels = pixels.transposed();
    }
    QScrollBar* bar = across ? Horizontal : Vertical;
    if (bar == nullptr || bar->isHidden()) {
        return;
    }
    // Only the part along the bar, so that the bar moves by the wheel's own
    // steps; Shift has done its work here, and would make the bar move a page.
    angle = across ? QPoint(angle.x(), 0) : QPoint(0, angle.y());
    pixels = across ? QPoint(pixels.x(), 0) : QPoint(0, pixels.y());
    const QPointF global = event->globalPosition();
    QWheelEvent along(bar->mapFromGlobal(global), global, pixels, angle, event->buttons(),
                      event->modifiers() & ~Qt::ShiftModifier, event->phase(), event->inverted(), event->source(),
                      event->pointingDevice());
    const QScopedValueRollback handingOn(HandingOnWheel, true);
    QCoreApplication::sendEvent(bar, &along);
}

bool TForm::event(QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest) {
        return QWidget::event(event);
    }
    if (!Pacer.Admit()) {
        return true; // painted with the next frame
    }
    const bool handled = QWidget::event(event);
    Pacer.Painted();
    return handled;
}

void TForm::DockBottom(QWidget* child)
{
    DockedBottom = child;
    LayOutDocked();
}

void TForm::HoldControls()
{
    const int docked = DockedBottom != nullptr ? DockedBottom->height() : 0;
    QSize size = Layout;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == DockedBottom || ScrollsTheLayout(control) || control->isWindow()) {
            continue;
        }
        const QRect place = control->geometry().translated(Offset);
        size = size.expandedTo(QSize(place.right() + 1, place.bottom() + 1 + docked));
    }
    if (size != Layout) {
        SetLayoutSize(size);
        LayOutDocked();
    }
}

QMargins TForm::FrameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void TForm::PlaceOnScreen()
{
    FitToScreen();
    const QScreen* screen = this->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    // Before the window manager has framed the window, the frame is the
    // client area (as it stays where there is no window manager).
    const QRect available = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    const QPoint topLeft(std::max(available.left(), available.left() + (available.width() - frame.width()) / 2),
                         std::max(available.top(), available.top() + (available.height() - frame.height()) / 2));
    PlacedMargins = FrameMargins();
    PlacedAt = topLeft;
    AutoPlaced = true;
    // A window's position is that of its frame.
    move(topLeft);
}

void TForm::setVisible(bool visible)
{
    // Placed before the window system first sees the window, so that the
    // position given is that of the frame still to come.
    if (visible && !ShownBefore && !isVisible()) {
        PlaceOnScreen();
    }
    QWidget::setVisible(visible);
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!AutoPlaced) {
        return;
    }
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        AutoPlaced = false;
    } else if (PlacedMargins.isNull() && !FrameMargins().isNull()) {
        PlaceOnScreen(); // once, when the frame has come
    } else if ((frameGeometry().topLeft() - PlacedAt).manhattanLength() > 1) {
        // More than what rounding at a fractional scale can explain.
        AutoPlaced = false; // moved by the user
    }
}

void TForm::WatchScreen()
{
    QWindow* window = windowHandle();
    if (window == nullptr || window == ScreenWatched) {
        return;
    }
    ScreenWatched = window;
    LaidOutRatio = devicePixelRatioF();
    connect(window, &QWindow::screenChanged, this, [this] {
        // The size the form has now, laid out at the scale it had before.
        KeptSize = devicePixelRatioF() != LaidOutRatio ? size() : QSize();
        KeptRatio = LaidOutRatio;
        // Once the window system has given the form its size there.
        QMetaObject::invokeMethod(
            this, [this] { FitToScreen(); }, Qt::QueuedConnection);
    });
}

void TForm::KeepSizeOnScreenChange()
{
    // Qt's xcb plugin (Qt 6.4) keeps a window's native size in device
    // pixels when the window lands on a screen of another scale, and the
    // form's size in logical pixels follows: on a screen at twice the scale
    // it becomes half as large, and the fixed layout is cut off. (Qt's
    // Wayland plugin keeps the logical size.) Qt tells of the new screen
    // (QWindow::screenChanged), and then resizes the form to what its native
    // window now measures at the new scale. Where that resize keeps the old
    // size in device pixels, the form asks for its old size in logical
    // pixels, which the window system then gives it at the new scale. Any
    // other resize after the change (the window system's or the user's)
    // stands.
    if (!KeptSize.isValid()) {
        return;
    }
    const QSize keep = KeptSize;
    KeptSize = QSize();
    const QSizeF nativeBefore = QSizeF(keep) * KeptRatio;
    const QSizeF nativeNow = QSizeF(size()) * devicePixelRatioF();
    const bool sameDevicePixels = std::abs(nativeNow.width() - nativeBefore.width()) <= 1
        && std::abs(nativeNow.height() - nativeBefore.height()) <= 1;
    if (size() == keep || !sameDevicePixels
        || (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    // After the resize being handled, not inside it.
    QMetaObject::invokeMethod(
        this,
        [this, keep] {
            resize(keep);
            FitToScreen();
        },
        Qt::QueuedConnection);
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WatchScreen();
    if (!ShownBefore) {
        ShownBefore = true;
        if (QWidget* first = nextInFocusChain(); first != nullptr && first != this) {
            // The first control in the tab order takes the focus.
            while (first != this && !(first->focusPolicy() & Qt::TabFocus)) {
                first = first->nextInFocusChain();
            }
            if (first != this) {
                first->setFocus(Qt::TabFocusReason);
            }
        }
    }
    if (TFormOwner* owner = FormOwner(); owner != nullptr && owner->FormShown(*this)) {
        if (OnActivate) {
            RunHandler([this] { OnActivate(this); });
        }
    }
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The form leaves the screen at once, but is destroyed only with the
    // others once the message loop has ended: a search that is running uses
    // its controls until it has seen the request and returned.
    event->ignore();
    hide();
    if (TFormOwner* owner = FormOwner(); owner != nullptr) {
        owner->FormClosed(*this);
    }
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateScrollBars();
    LayOutDocked();
    // Guard against Qt 6.4: see the README, "Guards against Qt 6.4".
    if constexpr (QT_VERSION < QT_VERSION_CHECK(7, 0, 0)) {
        KeepSizeOnScreenChange();
    }
    LaidOutRatio = devicePixelRatioF();
}

void TForm::PaintNow(std::initializer_list<QWidget*> controls, const QRegion& also)
{
    QBackingStore* store = backingStore();
    QWindow* window = windowHandle();
    if (!isVisible() || store == nullptr || window == nullptr || !window->isExposed()) {
        return;
    }
    QRegion area = also;
    for (QWidget* control : controls) {
        if (control == nullptr || control->window() != this || !control->isVisible()) {
            continue;
        }
        QRect place(control->mapTo(this, QPoint(0, 0)), control->size());
        if (const auto* label = dynamic_cast<const TLabel*>(control)) {
            place |= label->PaintedArea().translated(place.topLeft() - label->pos());
        }
        area += place;
    }
    area &= rect();
    if (area.isEmpty()) {
        return;
    }
    // The form paints that area as QWidget's own repaint would, in the order in which
    // the controls lie on one another, into the window's own picture, which
    // then goes to the screen. Controls outside the area are not asked to
    // paint.
    store->beginPaint(area);
    {
        QPainter painter(store->paintDevice());
        // The region's bounding corner goes to the offset given.
        render(&painter, area.boundingRect().topLeft(), area, QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    store->endPaint();
    store->flush(area, window);
}

void TForm::LayOutDocked()
{
    if (DockedBottom != nullptr) {
        // Along the bottom of the layout, or of the form where that is larger.
        const QSize viewport = Viewport();
        const QSize content = Layout.isValid() ? Layout.expandedTo(viewport) : viewport;
        const int h = DockedBottom->height();
        DockedBottom->setGeometry(-Offset.x(), content.height() - h - Offset.y(), content.width(), h);
    }
}

} // namespace tessaval::platform
