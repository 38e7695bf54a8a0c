// tessaval-bench-bare: the floor of the start bench, a Qt Widgets window of
// the program's size with nothing in it, in a program that links Qt Widgets
// alone. It says "mapped" once the window is on the screen.

#include "window_on_screen.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication toolkit(argc, argv);
    QWidget window;
    window.resize(tessaval::bench::StartWindowWidth, tessaval::bench::StartWindowHeight);
    window.show();
    tessaval::bench::SayMappedOnceOnScreen(window);
}
