#include "ScreenSaverFlag.h"

#include <QGuiApplication>
#include <QWidget>

#include <string>

// After Qt: Xlib's macros (None, Bool, Status) would break Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// The registration this process made: the display it is on and the window
// it names; no window while none is made.
std::string g_displayName;
Window g_registered = 0;

// The Xlib connection Qt itself talks through, so the property change is
// ordered with the window's own requests; null off X11.
Display* QtX11Display()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The window the root window's screen-saver property names, or 0.
Window RegisteredWindow(Display* display, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window window = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data)
            == Success
        && type == XA_WINDOW && format == 32 && count == 1)
        window = *reinterpret_cast<const Window*>(data);
    if (data)
        XFree(data);
    return window;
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
        g_displayName = DisplayString(display);
        g_registered = id;
    } else {
        XScreenSaverUnregister(display, screen);
        g_registered = 0;
    }
    // Xlib buffers requests; without the flush another client could look at
    // the root window before the server has seen the change.
    XFlush(display);
}

void ClearScreenSaverFlagAfterLostConnection()
{
    if (g_registered == 0)
        return;
    Display* display = XOpenDisplay(g_displayName.c_str());
    if (!display)
        return;
    const Atom property = XInternAtom(display, ScreenSaverPropertyName, False);
    if (RegisteredWindow(display, property) == g_registered)
        XDeleteProperty(display, DefaultRootWindow(display), property);
    XCloseDisplay(display);
    g_registered = 0;
}
