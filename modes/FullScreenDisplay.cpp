#include "FullScreenDisplay.h"

#include "DXDrawDisplay.h"

#include <QScreen>
#include <QWidget>

std::optional<TDisplayMode> TakeScreenForFullScreen(QWidget* window, TDXDrawDisplay& display)
{
    QScreen* screen = window->screen();
    const std::optional<TDisplayMode> mode = ChooseDisplayMode(display, OfferedDisplayModes(screen));
    if (!mode)
        return std::nullopt;
    display.SetWidth(mode->Width);
    display.SetHeight(mode->Height);
    display.SetBitCount(mode->BitCount);

    // The geometry as well as the state: with no window manager to honour
    // the full-screen request, the window would otherwise keep its size.
    window->setGeometry(screen->geometry());
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
    return mode;
}

void GiveScreenBack(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
}
