#pragma once

class QWidget;

// Tells the desktop that a screen saver is running (or no longer is). On an
// X11 display the clock's top-level window is registered as the screen saver
// on the root window, where screen-saver aware programs look for it; other
// displays have no such flag, and nothing happens there. Failures are not
// reported: the clock runs the same either way. window may be null only when
// running is false.
void SetScreenSaverRunning(bool running, QWidget* window);

// Takes the flag down after the toolkit's own connection to the X server
// broke, through a connection of its own: a server that is still there (it
// cut the clock's connection, as a session manager or xkill does) would
// otherwise keep naming a window that is gone. Only the clock's own
// registration is removed, never one that another program made since; with
// no server to reach, nothing happens.
void ClearScreenSaverFlagAfterLostConnection();
