#pragma once

// The desktop's colour depth in bits per pixel, as the primary screen
// reports it (on X11 the root window's depth); 0 when there is no screen,
// which the display then refuses like any other unsupported depth.
int DesktopBitCount();
