#pragma once

// The desktop's colour depth in bits per pixel, as the primary screen
// reports it (on X11 the root window's depth) and counted as a display mode
// (BitCountOfDepth); 0 when there is no screen, which the display then
// refuses like any other unsupported depth.
int DesktopBitCount();

// The bits a pixel of a screen of this depth takes: a 15-bit desktop keeps
// its pixels in 16 bits and a 30-bit (deep-colour) one in 32, so those are
// the modes they run. Any other depth stays as it is.
int BitCountOfDepth(int depth);
