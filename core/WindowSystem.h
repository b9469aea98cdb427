#pragma once

// Which window system the toolkit talks to, where the program must act on
// it: a Wayland compositor, or the X server a Wayland desktop runs for its
// X11 programs (XWayland, "rootless": it has no screen of its own, its
// root window is never shown, and it learns where the pointer is only when
// the compositor moves it over one of its windows).
bool IsOnWayland();
bool IsOnXWayland();
