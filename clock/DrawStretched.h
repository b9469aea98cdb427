#pragma once

#include "DirectDrawSurface.h"
#include "PictureCollection.h"
#include "Rect.h"
#include "ScaledPattern.h"

// Draws pattern patternIndex of the item scaled onto rect, each axis by its
// own factor. Only the part of rect on the surface is written, at the place
// and scale it has within the whole rect. Opaque items are filtered like a
// photograph; colour-keyed items are scaled pixel for pixel and leave the
// destination alone where the key shows. Nothing happens for an item that is
// not initialised, a pattern that does not exist or is empty, or an empty
// rect.
void DrawStretched(TPictureCollectionItem& item, TDirectDrawSurface& dest, const TRect& rect, int patternIndex);

// The same draw, with only the pixels inside clip written: for putting back
// a part of an earlier draw.
void DrawStretchedClipped(TPictureCollectionItem& item, TDirectDrawSurface& dest, const TRect& rect, int patternIndex,
                          const TRect& clip);

// The copy DrawStretched keeps of an opaque picture's whole surface drawn
// into a rectangle of width × height that fits on its destination. Made
// beforehand, on a thread of the caller's, and handed to the item with its
// surface, it spares the first such draw its resampling.
TScaledPattern OpaqueStretchedCopy(const TDirectDrawSurface& picture, int width, int height);
