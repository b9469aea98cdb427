/*
 * Converts the primary screen's depth to bits per pixel: 30 becomes 32, while 24 is returned
 * unchanged.
 */
#include "DesktopBitCount.h"

#include <QGuiApplication>
#include <QScreen>

int DesktopBitCount()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? BitCountOfDepth(screen->depth()) : 0;
}

int BitCountOfDepth(int depth)
{
    switch (depth) {
    case 15:
        return 16;
    case 30:
        return 32;
    default:
        return depth;
    }
}
