#pragma once

// Whether something on the desktop answers a window's full-screen request
// itself: a window manager that names full screen among what it supports, or
// any Wayland compositor. It then sizes and places the window, remembers
// where it stood and puts it back when the request is withdrawn, so the
// program must not move the window in between. False on a bare X server,
// where a full-screen request alone changes nothing.
bool WindowSystemDoesFullScreen();

// Whether the window is a Wayland surface: a compositor then decides where
// windows go, and leaves no frame round a full-screen one.
bool OnWayland();
