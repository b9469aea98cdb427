#pragma once

class QWidget;

// Tells the desktop that a screen saver is running (or no longer is). On an
// X11 display the clock's top-level window is registered as the screen saver
// on the root window, where screen-saver aware programs look for it; other
// displays have no such flag, and nothing happens there. Failures are not
// reported: the clock runs the same either way. window may be null only when
// running is false.
void SetScreenSaverRunning(bool running, QWidget* window);
