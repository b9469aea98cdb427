// The reference for the start-up time and for the cost while waiting: the
// least a Qt 6 Widgets program with a main window and a menu bar does, on
// the screen and then idle.
//   bench_bare_window [fullscreen]
#include "BareWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    SetUpBareWindow(window);
    if (argc > 1 && std::strcmp(argv[1], "fullscreen") == 0) {
        // As the clock does: with no window manager, the state alone would
        // leave the window at its size.
        window.menuBar()->hide();
        window.setGeometry(window.screen()->geometry());
        window.setWindowState(Qt::WindowFullScreen);
    }
    window.show();
    return QApplication::exec();
}
