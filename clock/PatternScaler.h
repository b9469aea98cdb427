#pragma once

#include "DirectDrawSurface.h"
#include "Rect.h"
#include "ScaledPattern.h"

#include <cstdint>
#include <vector>

enum class TScaleFilter {
    // Each destination pixel takes one source pixel, so no new colour appears
    // and a colour key keeps its meaning.
    Nearest,
    // Photographic: a shrunk pixel is the average of the source area it
    // covers, an enlarged one is interpolated between its neighbours, each
    // axis on its own.
    Smooth
};

// The window of the pattern scaled to rectWidth × rectHeight, row by row.
// Only the window is computed, so a rectangle much larger than the surface
// costs no more than the part of it that shows.
std::vector<std::uint32_t> ScalePatternWindow(const TDirectDrawSurface& source, const TRect& pattern,
                                              long long rectWidth, long long rectHeight,
                                              const TWindow& window, TScaleFilter filter);
