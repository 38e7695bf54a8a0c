// tessaval-bench-text: the window of tessaval-bench-bare with one line of
// text in a label. Any window that shows text reads the font database and
// loads a font first, so this is the floor that a window with text cannot
// go below. It says "mapped" once the window is on the screen.

#include "window_on_screen.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication toolkit(argc, argv);
    QWidget window;
    window.resize(tessaval::bench::StartWindowWidth, tessaval::bench::StartWindowHeight);
    QLabel label(QStringLiteral("0 Solutions found"), &window);
    label.move(16, 16);
    window.show();
    tessaval::bench::SayMappedOnceOnScreen(window);
}
