#include "WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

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

const QNativeInterface::QX11Application* X11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb")
        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
        : nullptr;
}

xcb_window_t RootOf(const QNativeInterface::QX11Application& x11)
{
    return xcb_window_t(DefaultRootWindow(x11.display()));
}

bool X11ManagerDoesFullScreen()
{
    const auto* x11 = X11();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !x11->display())
        return false;
    const xcb_window_t root = RootOf(*x11);
    if (!ManagerRuns(connection, root))
        return false;
    const xcb_atom_t fullScreen = Atom(connection, "_NET_WM_STATE_FULLSCREEN");
    for (std::uint32_t atom : Values(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM)) {
        if (atom == fullScreen)
            return true;
    }
    return false;
}

// Rewrites the window's _NET_WM_STATE without the states of size and place.
void DropPlacementStates(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_atom_t property = Atom(connection, "_NET_WM_STATE");
    std::vector<std::uint32_t> states = Values(connection, window, property, XCB_ATOM_ATOM);
    const std::size_t before = states.size();
    for (const char* placement : {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_SHADED", "_NET_WM_STATE_HIDDEN"}) {
        const xcb_atom_t atom = Atom(connection, placement);
        states.erase(std::remove(states.begin(), states.end(), atom), states.end());
    }
    if (states.size() == before)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                        std::uint32_t(states.size()), states.data());
    xcb_flush(connection);
}

// A point of the screen in the X server's pixels as the toolkit gives it:
// scaled by the ratio of the monitor it lies on, around that monitor's top
// left, which scaling leaves where it is.
QPoint FromDevicePixels(QPoint device)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect monitor = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        if (QRect(monitor.topLeft(), monitor.size() * ratio).contains(device))
            return monitor.topLeft() + (device - monitor.topLeft()) / ratio;
    }
    return device;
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

bool IsOnX11()
{
    return ToolkitXcbConnection() != nullptr;
}

xcb_connection_t* ToolkitXcbConnection()
{
    const auto* x11 = X11();
    return x11 ? x11->connection() : nullptr;
}

bool WindowSystemDoesFullScreen()
{
    if (IsOnWayland())
        return true;
    return QGuiApplication::platformName() == QLatin1String("xcb") && X11ManagerDoesFullScreen();
}

void DropPlacementStatesWithoutManager(const QWindow* window)
{
    const auto* x11 = X11();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (window && window->handle() && connection && x11->display() && !ManagerRuns(connection, RootOf(*x11)))
        DropPlacementStates(connection, xcb_window_t(window->winId()));
}

std::optional<QPoint> PositionOnXServer(const QWindow* window)
{
    const auto* x11 = X11();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!window || !window->handle() || !connection || !x11->display())
        return std::nullopt;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, FreeReply> reply(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, xcb_window_t(window->winId()), RootOf(*x11), 0, 0),
        nullptr));
    if (!reply)
        return std::nullopt;
    return FromDevicePixels(QPoint(reply->dst_x, reply->dst_y));
}
