/*
 * Puts the pointer on the screen's last pixel and handles the events this causes.
 */
#include "ParkPointer.h"

#include <QCoreApplication>
#include <QCursor>

void ParkPointer()
{
    QCursor::setPos(799, 599);
    QCoreApplication::processEvents();
}
