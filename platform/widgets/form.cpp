#include "platform/widgets/form.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/form_owner.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tessaval::platform {

TForm::TForm() = default;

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

QMargins TForm::FrameMargins() const
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void TForm::PlaceOnScreen()
{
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
        this, [this, keep] { resize(keep); }, Qt::QueuedConnection);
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
    LayOutDocked();
    KeepSizeOnScreenChange();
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
        const int h = DockedBottom->height();
        DockedBottom->setGeometry(0, height() - h, width(), h);
    }
}

} // namespace tessaval::platform
