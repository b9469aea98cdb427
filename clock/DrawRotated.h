#pragma once

#include "DirectDrawSurface.h"
#include "PictureCollection.h"

#include <QRegion>

// Draws pattern patternIndex of the item scaled to Width × Height and turned
// by Angle radians (clockwise on the screen, 0 upright) about its pivot
// (CenterX·Width, CenterY·Height), which is put on the surface point (X, Y).
// Each covered pixel takes the nearest source pixel, with no blending; a
// colour-keyed item leaves the destination alone where the key shows.
void DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
                 int patternIndex, double CenterX, double CenterY, double Angle);

// The same, with Angle in steps of 1/256 turn; only its low 8 bits count, so
// -64 is a quarter turn counter-clockwise.
void DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
                      int patternIndex, double CenterX, double CenterY, int Angle);

// The same turned draw, writing only inside clip: each pixel there ends as the
// whole draw would leave it, and every pixel outside is left alone.
void DrawRotatedClipped(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width,
                        int Height, int patternIndex, double CenterX, double CenterY, double Angle,
                        const QRegion& clip);

// Every pixel the turned draw may write on a surface of the given size, in
// bands of BandRows rows, each as wide as the widest row in it: few
// rectangles, little waste along a slanted hand. Empty when it writes none.
QRegion TurnedPlaces(TPictureCollectionItem& item, int surfaceWidth, int surfaceHeight, int X, int Y, int Width,
                     int Height, int patternIndex, double CenterX, double CenterY, double Angle);
constexpr int BandRows = 16;

// A turn of Angle steps of 1/256, in radians, as DrawRotatedSteps takes it.
double TurnOfSteps(int Angle);
