// The reference for the start-up time: the least a Qt 6 Widgets program with
// a main window and a menu bar does before its window is on the screen.
#include "BareWindow.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    SetUpBareWindow(window);
    window.show();
    return QApplication::exec();
}
