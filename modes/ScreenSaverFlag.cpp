#include "ScreenSaverFlag.h"

#include <QGuiApplication>
#include <QWidget>

// After Qt: Xlib's macros (None, Bool, Status) would break Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// The Xlib connection Qt itself talks through, so the property change is
// ordered with the window's own requests; null off X11.
Display* QtX11Display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

void SetScreenSaverRunning(bool running, QWidget* window)
{
    Display* display = QtX11Display();
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    if (running) {
        // The top-level window, because that is what covers the screen; a
        // child would be turned into a native window of its own by winId().
        const auto id = static_cast<Window>(window->window()->winId());
        XScreenSaverRegister(display, screen, id, XA_WINDOW);
    } else {
        XScreenSaverUnregister(display, screen);
    }
    // Xlib buffers requests; without the flush another client could look at
    // the root window before the server has seen the change.
    XFlush(display);
}
