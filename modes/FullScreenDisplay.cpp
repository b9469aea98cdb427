#include "FullScreenDisplay.h"

#include "DXDrawDisplay.h"
#include "FullScreenAtMap.h"
#include "WindowSystem.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

std::optional<TDisplayMode> TakeScreenForFullScreen(QWidget* window, TDXDrawDisplay& display)
{
    QScreen* screen = window->screen();
    const std::optional<TDisplayMode> mode = ChooseDisplayMode(display, OfferedDisplayModes(screen));
    if (!mode)
        return std::nullopt;
    display.SetWidth(mode->Width);
    display.SetHeight(mode->Height);
    display.SetBitCount(mode->BitCount);

    // With no window manager to honour the full-screen request, the window
    // would keep its size. A window manager that honours it keeps the
    // window's place from the moment of the request and puts it back
    // afterwards: a geometry set by the program as well would be what it
    // kept. Full screen alone, not maximised as well: mutter, asked for both,
    // un-maximises afterwards to nine tenths of the screen instead of the
    // window's own size. The owner asks for maximised again on the way back.
    if (!WindowSystemDoesFullScreen())
        window->setGeometry(screen->geometry());
    window->setWindowState(Qt::WindowFullScreen);
    SetFrameless(window, true);
    CheckFullScreenAtMap(window);
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
    return mode;
}

void GiveScreenBack(QWidget* window)
{
    SetFrameless(window, false);
    window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    // A manager that died while the clock was full screen left that state
    // on the window; the one started next would make the window full screen
    // again, with nothing in the program knowing it.
    DropPlacementStatesWithoutManager(window->windowHandle());
}

void SetFrameless(QWidget* window, bool frameless)
{
    const Qt::WindowFlags flags = frameless ? window->windowFlags() | Qt::FramelessWindowHint
                                            : window->windowFlags() & ~Qt::FramelessWindowHint;
    // The toolkit draws a Wayland window's frame itself, hides it while the
    // window is full screen and brings it back after; told to drop it and
    // take it again, it would take the frame's size off the window each time.
    // A Wayland desktop's X manager takes the frame off a full-screen window
    // itself; weston's, told to drop it as well, gives a maximised window
    // back sized as if it had none, then frames it: larger than the screen.
    if (flags == window->windowFlags() || IsOnWayland() || IsOnXWayland())
        return;
    QWindow* handle = window->windowHandle();
    if (!handle || !window->testAttribute(Qt::WA_WState_Created)) {
        // Not on the screen yet: the flags go with the window when it is made.
        window->setWindowFlags(flags);
        return;
    }
    // Told to the native window as it stands; the widget's own way would
    // unmap it and make it anew.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
}
