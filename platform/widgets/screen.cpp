#include "platform/widgets/screen.h"

#include <QCursor>
#include <QGuiApplication>

namespace tessaval::platform {

TScreen Screen;

namespace {

Qt::CursorShape ShapeOf(TCursor cursor)
{
    switch (cursor) {
    case crHourGlass:
        return Qt::WaitCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crDefault:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == Current) {
        return;
    }
    if (QGuiApplication::instance() != nullptr) {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
        if (cursor != crDefault) {
            QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
        }
    }
    Current = cursor;
}

} // namespace tessaval::platform
