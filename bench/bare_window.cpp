// The reference for the start-up time: the least a Qt 6 Widgets program with
// a main window and a menu bar does before its window is on the screen.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    QMenuBar* menu = window.menuBar();
    menu->setNativeMenuBar(false);
    menu->addMenu(QStringLiteral("Ficheiro"))->addAction(QStringLiteral("Sair"));
    menu->addMenu(QStringLiteral("Opções"))->addAction(QStringLiteral("Som"));
    menu->addMenu(QStringLiteral("Ajuda"))->addAction(QStringLiteral("Sobre"));
    window.resize(400, 400 + menu->sizeHint().height());
    window.show();
    return QApplication::exec();
}
