#include "platform/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace tessaval::platform {

TForm::TForm() = default;

void TForm::DockBottom(QWidget* child)
{
    DockedBottom = child;
    LayOutDocked();
}

void TForm::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    move(available.center() - QPoint(width() / 2, height() / 2));
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!ShownBefore) {
        ShownBefore = true;
        CentreOnScreen();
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
    if (Application != nullptr && Application->ActiveForm() != this) {
        Application->SetActiveForm(this);
        if (OnActivate) {
            RunHandler([this] { OnActivate(this); });
        }
    }
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The window goes when the message loop has ended, not before: a search
    // that is running keeps using it until it returns.
    event->ignore();
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
    } else {
        hide();
    }
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutDocked();
}

void TForm::LayOutDocked()
{
    if (DockedBottom != nullptr) {
        const int h = DockedBottom->height();
        DockedBottom->setGeometry(0, height() - h, width(), h);
    }
}

} // namespace tessaval::platform
