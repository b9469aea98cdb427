#include "DesktopBitCount.h"

#include <QGuiApplication>
#include <QScreen>

int DesktopBitCount()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}
