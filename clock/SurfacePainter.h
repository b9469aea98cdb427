#pragma once

#include "DirectDrawSurface.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

// Puts parts of a drawing surface on a paint device through QPainter, a
// band of rows at a time: only the parts asked for are ever copied, and no
// second image of the whole surface is held. The pixels go out opaque: the
// top byte, unused on the surface, is set on the way.
class TSurfacePainter {
public:
    // Paints part (surface pixels, inside the surface) with its top-left
    // corner at `at`, in the painter's coordinates.
    void Paint(QPainter& painter, const TDirectDrawSurface& surface, const QRect& part, QPoint at);

    // Rows converted per band: a band of a 4K row count stays near a
    // mebibyte.
    static constexpr int BandRows = 64;

private:
    std::vector<std::uint32_t> m_band;
};
