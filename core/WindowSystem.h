#pragma once

#include <QPoint>

#include <optional>

struct xcb_connection_t;

// Which window system the toolkit talks to, where the program must act on
// it: a Wayland compositor, or the X server a Wayland desktop runs for its
// X11 programs (XWayland, "rootless": it has no screen of its own, its
// root window is never shown, and it learns where the pointer is only when
// the compositor moves it over one of its windows).
bool IsOnWayland();
bool IsOnXWayland();
// True when the toolkit talks to an X server (plain or XWayland) over a
// connection it has opened.
bool IsOnX11();

// The toolkit's own connection to the X server; null off X11. Requests made
// on it are ordered with the toolkit's requests for its windows.
xcb_connection_t* ToolkitXcbConnection();

// Whether something on the desktop answers a window's full-screen request
// itself: a window manager that names full screen among what it supports, or
// any Wayland compositor. It then sizes and places the window, remembers
// where it stood and puts it back when the request is withdrawn, so the
// program must not move the window in between. False on a bare X server,
// where a full-screen request alone changes nothing.
bool WindowSystemDoesFullScreen();

class QWindow;

// With no window manager running, nobody answers a window's requests to
// change its _NET_WM_STATE, so what a manager that died wrote there stays
// (full screen, maximised), and a manager started later takes it for what
// the window asks. On an X server with no manager, takes every state of
// size and place (full screen, maximised, shaded, hidden) off the window:
// with nobody to honour them, the window is none of those. Other states,
// and any other window system, are left alone.
void DropPlacementStatesWithoutManager(const QWindow* window);

// Where the X server has the window's inside, its top left on the screen in
// the toolkit's coordinates. A manager that moves the frame it put the window
// in must tell the window so, and weston's manager for its XWayland does
// not: the toolkit's position then stays where the window was last placed.
// Empty off X11 and for a window that is not made yet.
std::optional<QPoint> PositionOnXServer(const QWindow* window);
