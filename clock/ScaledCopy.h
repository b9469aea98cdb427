#pragma once

#include "DirectDrawSurface.h"
#include "PictureCollection.h"
#include "ScaledPattern.h"

// The scaled copy a stretched draw is served from, kept with its picture.

// The item's scaled copy holding at least the needed part of the window:
// resampled when the picture, pattern, filter, rectangle size or visible
// part changed since the item's last stretched draw, grown when the part was
// let go. A new upload of the picture forgets it. Reading the picture again
// may fail; the copy then stays as it was.
TScaledPattern& ScaledFor(TPictureCollectionItem& item, int patternIndex, long long rectWidth, long long rectHeight,
                          const TWindow& window, const TWindow& needed);

// Notes a put-back of the asked part, onto dest; continued when it goes on
// the put-back before it. Once a minute of whole put-backs has shown what
// they ask for, the rest of the window is let go.
void NotePutBack(TScaledPattern& scaled, TDirectDrawSurface& dest, bool continued, const TWindow& asked);
