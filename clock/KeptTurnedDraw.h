#pragma once

#include "DirectDrawSurface.h"
#include "PictureCollection.h"

#include <QRect>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <vector>

// A keyed turned draw done once and kept apart from the surface. A hand that
// stands still from one frame to the next must still be redrawn where the
// hands that moved were put back round it; copying its kept pixels there
// costs far less than sampling the picture anew. A keyed draw never writes
// the key, so a kept pixel that holds it is one the draw leaves alone.
class TKeptTurnedDraw {
public:
    // The draw of a keyed item on a surface of surfaceWidth × surfaceHeight.
    TKeptTurnedDraw(TPictureCollectionItem& item, int surfaceWidth, int surfaceHeight, int X, int Y, int Width,
                    int Height, int patternIndex, double CenterX, double CenterY, double Angle);

    // Writes inside clip what the draw writes there, on a surface of the
    // size it was made for, and leaves every other pixel alone.
    void Paint(TDirectDrawSurface& dest, const QRegion& clip) const;

private:
    // Each row keeps only the columns from its first written pixel to its
    // last, one row after the other: a slanted hand fills a small part of
    // its box, and the fewer pages a redraw reads the less it costs.
    struct Row {
        int First, Last;
        std::size_t Offset;
    };

    QRect m_box;
    std::uint32_t m_key;
    std::vector<Row> m_rows;   // from the box's top
    std::vector<std::uint32_t> m_pixels;
};
