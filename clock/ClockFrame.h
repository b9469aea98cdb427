#pragma once

#include "FrameLayer.h"

#include <QSize>

#include <functional>

struct TimeOfDay {
    int Hour, Min, Sec;
};

// The local time of day; the one place the clock reads it.
TimeOfDay LocalTimeOfDay();

// What LastSecond starts at: no second, so the first frame after a start
// always draws, whatever second it falls on.
inline constexpr int NoSecondYet = -1;

// The once-a-second frame. Does nothing while now.Sec equals LastSecond. On a
// new second it stores the second, plays the tick (errors there are
// dropped), and, when the layer is ready, clears the surface, draws the dial
// scaled to fit and centred, the hour, minute and second hands turned about
// the centre and the axle cap on top, and presents the frame; the centre is
// the surface's, moved by the layer's CentreOffset. An error in a
// hand or the axle leaves out only that picture; any other error in the
// drawing abandons the frame unpresented. An error from IsReadyToDraw is
// passed on.
void RunClockFrame(const TimeOfDay& now, int& LastSecond, const std::function<void()>& PlayTick,
                   TFrameLayer& layer);

// The frame's drawing alone, without the second's rule and the tick: when
// the layer is ready, draws and presents the clock at now, as RunClockFrame
// does on a new second. For a frame that cannot wait for the next change of
// second, such as the first one once the pictures are ready.
void DrawClockFrame(const TimeOfDay& now, TFrameLayer& layer);

// The size the frame scales a dial picture of size dial to on a surface of
// size surface: the largest that fits, keeping its proportions.
QSize DialSizeOnSurface(QSize dial, QSize surface);
