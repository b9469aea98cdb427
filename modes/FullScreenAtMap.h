#pragma once

class QWidget;

// For a window asked to be full screen before it is first shown: the first
// time its manager, once it has mapped the window, places it anywhere but
// over its whole screen, the window asks once more. awesome moves such a
// window down by its top bar, overhanging the bottom, at times just after
// the window is first exposed, and puts it right only for a request made
// while the window is mapped.
void CheckFullScreenAtMap(QWidget* window);
