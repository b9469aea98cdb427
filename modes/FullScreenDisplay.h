#pragma once

#include "DisplayModeChoice.h"

#include <optional>

class QWidget;
class TDXDrawDisplay;

// Holds the screen for the window while the clock runs full screen: picks the
// display mode among those the window's screen offers (on Linux the desktop's
// own, so no resolution changes), takes its values back into display, and
// makes the window cover the whole screen without its frame and take the
// keyboard. Nothing when no mode fits; the window is then left as it was.
std::optional<TDisplayMode> TakeScreenForFullScreen(QWidget* window, TDXDrawDisplay& display);

// Gives the frame back and leaves the full-screen state; the window's
// placement is put back by its owner.
void GiveScreenBack(QWidget* window);

// Takes the window's frame away or gives it back while the window stays on
// the screen: a window manager takes a window that is unmapped and mapped
// again for a new one, and forgets where it stood and whether it was
// maximised.
void SetFrameless(QWidget* window, bool frameless);

// For a window full screen until it goes (the screen-saver run), on X11 and
// on a Wayland desktop's X server alike, before it is first shown: weston's
// X manager puts a full-screen window on the monitor it stands on only when
// it has no frame, and any other on the monitor the pointer is on.
void TakeFrameOffForGood(QWidget* window);
