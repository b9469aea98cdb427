#pragma once

#include <QImage>
#include <QRect>

// The about box as the screen shows it, found by its top edge: a black
// line as wide as the box over a line of its own colour. The box may lie
// over the clock's window, whose dial's face has that colour too; the
// black above it is a run of a few pixels at most. Empty when not shown.
QRect AboutBoxOn(const QImage& screen, const QRect& area);
