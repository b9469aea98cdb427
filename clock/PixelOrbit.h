#pragma once

#include <QPoint>

// The screen saver's pixel orbit: a picture that stands on the same pixels
// for hours wears its edges into an OLED or plasma screen, so the whole
// picture wanders, a pixel at a time and a minute apart, round its centred
// place, too little and too slowly to be seen.

// How far the picture may stand from its centred place on a surface whose
// shorter side is this long, along either axis: half a percent of it.
int OrbitRadius(int shorterSide);

// Where the picture stands at a step of the orbit of radius r, from its
// centred place: an offset of -r to r across and -r to r - 1 down, an even
// number of places, so that one closed round visits each of them once.
// Neighbouring steps, also the last and the first of a round, lie one pixel
// apart along one axis; (2r + 1) × 2r steps make a round.
QPoint OrbitOffset(long long step, int radius);

// The step for a time, in seconds since the epoch: one a minute, counted
// from the epoch so that every clock of a run stands at the same step.
long long OrbitStep(long long secondsSinceEpoch);
