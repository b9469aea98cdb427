/*
 * Converts TColor values to Qt colours and keeps a control's font colour in its palette's
 * foreground role, so SetFontColor and FontColor agree.
 */
#include "Colors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor ToQColor(TColor color)
{
    constexpr TColor systemColorFlag = 0xFF000000;
    // Window text is the one system colour the program's forms use.
    if ((color & systemColorFlag) == systemColorFlag)
        return QApplication::palette().color(QPalette::WindowText);
    // Red is the lowest byte: 14937325 gives red 237, green 236, blue 227.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void SetFontColor(QWidget& control, TColor color)
{
    QPalette palette = control.palette();
    palette.setColor(control.foregroundRole(), ToQColor(color));
    control.setPalette(palette);
}

QColor FontColor(const QWidget& control)
{
    return control.palette().color(control.foregroundRole());
}
