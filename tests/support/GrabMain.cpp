#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

// pendral-grab FILE: writes the whole screen of $DISPLAY to FILE as PNG.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    return screen.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
