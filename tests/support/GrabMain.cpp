#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

// pendral-grab FILE: writes the whole screen of $DISPLAY to FILE as PNG, every
// monitor of it.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect desktop = primary->virtualGeometry();
    const QPoint origin = desktop.topLeft() - primary->geometry().topLeft();
    const QPixmap screen = primary->grabWindow(0, origin.x(), origin.y(), desktop.width(), desktop.height());
    return screen.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
