#pragma once

#include <QImage>
#include <QPoint>

// Where the hands of a clock on a screenshot stand. The clock is known by its
// pivot and its dial's height in pixels; the checks read the steel of the
// hour and minute hands and the red of the second hand along rays from the
// pivot, at radii given as shares of the dial's height.

// Share of the ray's steps between the two radii where a pixel within two
// pixels across the ray is hand steel (or second-hand red).
double SteelAlong(const QImage& screen, QPoint pivot, double degrees, int r0, int r1);
double RedAlong(const QImage& screen, QPoint pivot, double degrees, int r0, int r1);

// Whether a frame of the clock is on the screen at all: the dial's face is lit
// around the pivot and the hour hand of half past three is there. Black
// passes for steel, so a screen the clock has not yet drawn on fails here.
bool ClockDrawnAt(const QImage& screen, QPoint pivot, int dialHeight);

// Checks, with gtest, that the clock of the given dial height at pivot shows
// a time between 15:30:30 and 15:30:59: the hour hand halfway between three
// and four, the second hand on one whole second of that span, the minute hand
// just past six where that second puts it, and no hand where none should be.
void ExpectClockShowsHalfPastThree(const QImage& screen, QPoint pivot, int dialHeight);

// Where the pivot of a screen saver's clock stands: its picture orbits up to
// half a percent of the dial's height (its surface's shorter side) from the
// centred place. Found from the dial's bezel on the four sides, looking in
// from the edges of the dial's centred square.
QPoint OrbitedPivot(const QImage& screen, QPoint centred, int dialHeight);
// Checks, with gtest, that pivot lies within that orbit of the centred place.
void ExpectWithinOrbit(QPoint pivot, QPoint centred, int dialHeight);

// ClockDrawnAt and ExpectClockShowsHalfPastThree for a screen saver's clock,
// at the pivot found within its orbit of the centred one.
bool OrbitingClockDrawnAt(const QImage& screen, QPoint centred, int dialHeight);
void ExpectOrbitingClockShowsHalfPastThree(const QImage& screen, QPoint centred, int dialHeight);
