#pragma once

#include "DirectDrawSurface.h"
#include "PictureCollection.h"

#include <QRect>
#include <QRegion>

#include <cstdint>
#include <functional>

// Told, row by row, the columns first..last of that row a turned draw may
// have written: every pixel it changed lies in one of these spans. A keyed
// draw's span starts and ends on pixels it wrote; a row where it wrote
// nothing is not told.
using TWrittenSpans = std::function<void(int row, int first, int last)>;

// Draws pattern patternIndex of the item scaled to Width × Height and turned
// by Angle radians (clockwise on the screen, 0 upright) about its pivot
// (CenterX·Width, CenterY·Height), which is put on the surface point (X, Y).
// Each covered pixel takes the nearest source pixel, with no blending; a
// colour-keyed item leaves the destination alone where the key shows.
void DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
                 int patternIndex, double CenterX, double CenterY, double Angle,
                 const TWrittenSpans& written = {});

// The same, with Angle in steps of 1/256 turn; only its low 8 bits count, so
// -64 is a quarter turn counter-clockwise.
void DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
                      int patternIndex, double CenterX, double CenterY, int Angle,
                      const TWrittenSpans& written = {});

// The same turned draw, writing only inside clip: each pixel there ends as the
// whole draw would leave it, and every pixel outside is left alone.
void DrawRotatedClipped(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width,
                        int Height, int patternIndex, double CenterX, double CenterY, double Angle,
                        const QRegion& clip);

// A box of a surface's pixels kept apart from it: the rectangle Box of a
// surface of SurfaceWidth × SurfaceHeight, its rows one after the other.
struct TDetachedPixels {
    int SurfaceWidth, SurfaceHeight;
    QRect Box;
    std::uint32_t* Pixels;
};

// The least rectangle of a surface of the given size that holds every pixel
// the turned draw may write; empty when it writes none.
QRect TurnedBox(TPictureCollectionItem& item, int surfaceWidth, int surfaceHeight, int X, int Y, int Width,
                int Height, int patternIndex, double CenterX, double CenterY, double Angle);

// The same turned draw onto detached pixels: each pixel of the box ends as
// the draw on such a surface would leave it there.
void DrawRotatedDetached(TPictureCollectionItem& item, const TDetachedPixels& dest, int X, int Y, int Width,
                         int Height, int patternIndex, double CenterX, double CenterY, double Angle);

// A turn of Angle steps of 1/256, in radians, as DrawRotatedSteps takes it.
double TurnOfSteps(int Angle);
