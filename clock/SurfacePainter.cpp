/*
 * Clips the asked part to the surface, then copies it band by band into a buffer that is reused
 * between calls and draws each band from there.
 */
#include "SurfacePainter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

void TSurfacePainter::Paint(QPainter& painter, const TDirectDrawSurface& surface, const QRect& part, QPoint at)
{
    const QRect inside = part.intersected(QRect(0, 0, surface.Width(), surface.Height()));
    if (inside.isEmpty())
        return;
    // Keeps clipped pixels in place: a part starting at x = -5 is drawn 5 further right.
    const QPoint shift = inside.topLeft() - part.topLeft();
    const int width = inside.width();
    for (int top = inside.top(); top <= inside.bottom(); top += BandRows) {
        // QRect's bottom is inclusive, hence the + 1: 100 rows go out as 64 and 36.
        const int rows = std::min(BandRows, inside.bottom() + 1 - top);
        m_band.resize(std::size_t(width) * rows);
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t* from = surface.Row(top + y) + inside.left();
            std::uint32_t* to = &m_band[std::size_t(y) * width];
            for (int x = 0; x < width; ++x)
                to[x] = from[x] | 0xFF000000u;
        }
        // The image borrows m_band without copying, so the buffer must stay untouched until the
        // band is drawn.
        const QImage band(reinterpret_cast<const uchar*>(m_band.data()), width, rows, width * 4,
                          QImage::Format_RGB32);
        painter.drawImage(at + shift + QPoint(0, top - inside.top()), band);
    }
}
