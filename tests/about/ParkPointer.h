#pragma once

// Moves the pointer off every window the tests show (the offscreen screen is
// 800 x 600), so that a window shown next does not start with a control
// under the pointer that an earlier test left there.
void ParkPointer();
