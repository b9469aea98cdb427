// Runs the display-mode pieces that depend on the real display inside a
// process of their own, on whatever platform QT_QPA_PLATFORM names, so a test
// can give it an X server of a chosen depth and watch the root window from
// outside.
//
//   modes_probe desktop   prints "depth N" and "offered WxHxB" per mode
//   modes_probe flag      sets the screen-saver flag, prints "set <window id>",
//                         waits for a line on stdin, clears the flag, prints
//                         "cleared", waits for another line and ends
#include "DesktopBitCount.h"
#include "DisplayModeChoice.h"
#include "ScreenSaverFlag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <QWidget>

#include <iostream>
#include <string>

namespace {

void WaitForGoOn()
{
    std::string line;
    std::getline(std::cin, line);
}

int PrintDesktop(QTextStream& out)
{
    out << "depth " << DesktopBitCount() << Qt::endl;
    for (const TDisplayMode& mode : OfferedDisplayModes(QGuiApplication::primaryScreen()))
        out << "offered " << mode.Width << 'x' << mode.Height << 'x' << mode.BitCount << Qt::endl;
    return 0;
}

int CycleFlag(QTextStream& out)
{
    QWidget window;
    SetScreenSaverRunning(true, &window);
    out << "set " << window.winId() << Qt::endl;
    WaitForGoOn();
    SetScreenSaverRunning(false, &window);
    out << "cleared" << Qt::endl;
    WaitForGoOn();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("desktop"))
        return PrintDesktop(out);
    if (command == QLatin1String("flag"))
        return CycleFlag(out);
    return 2;
}
