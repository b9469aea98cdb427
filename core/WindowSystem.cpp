#include "WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>

// After Qt: Xlib's macros (None, Bool, Status) would break Qt's headers.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The session's own word, for an XWayland whose monitors carry the
// compositor's output names rather than its own.
bool SessionIsWayland()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qgetenv("XDG_SESSION_TYPE").compare("wayland", Qt::CaseInsensitive) == 0;
}

// XWayland names its RandR outputs XWAYLAND0, XWAYLAND1, …
bool ScreensAreXWaylands()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [](const QScreen* screen) {
        return screen->name().startsWith(QLatin1String("XWAYLAND"));
    });
}



struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property of the given type; empty when it
// is absent or of another type.
std::vector<std::uint32_t> Values(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type)
{
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The check window of the extended window manager hints: the root names it,
// and it names itself while the manager that made it runs. A name left
// behind by a manager that has gone points at a window that no longer names
// itself, or at none.
bool ManagerRuns(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<std::uint32_t> named = Values(connection, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1)
        return false;
    const std::vector<std::uint32_t> itself = Values(connection, named[0], check, XCB_ATOM_WINDOW);
    return itself.size() == 1 && itself[0] == named[0];
}

bool X11ManagerDoesFullScreen()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!connection || !display)
        return false;
    const auto root = xcb_window_t(DefaultRootWindow(display));
    if (!ManagerRuns(connection, root))
        return false;
    const xcb_atom_t fullScreen = Atom(connection, "_NET_WM_STATE_FULLSCREEN");
    for (std::uint32_t atom : Values(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM)) {
        if (atom == fullScreen)
            return true;
    }
    return false;
}

} // namespace

bool IsOnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool IsOnXWayland()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && (ScreensAreXWaylands() || SessionIsWayland());
}

bool WindowSystemDoesFullScreen()
{
    if (IsOnWayland())
        return true;
    return QGuiApplication::platformName() == QLatin1String("xcb") && X11ManagerDoesFullScreen();
}
