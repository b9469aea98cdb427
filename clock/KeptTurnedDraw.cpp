/*
 * Renders a keyed turned draw once into a buffer the size of its box, then keeps only the written
 * span of each row. Painting cuts those spans to the clip and copies what remains. Spans count
 * columns from the box's left edge, with both ends included.
 */
#include "KeptTurnedDraw.h"

#include "DrawRotated.h"
#include "KeyedRun.h"

#include <algorithm>

TKeptTurnedDraw::TKeptTurnedDraw(TPictureCollectionItem& item, int surfaceWidth, int surfaceHeight, int X, int Y,
                                 int Width, int Height, int patternIndex, double CenterX, double CenterY,
                                 double Angle)
    : m_box(TurnedBox(item, surfaceWidth, surfaceHeight, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle)),
      m_key(item.Surface().ColorKey)
{
    // Filled with the key beforehand, so that places the draw skips can be told from those it
    // writes.
    std::vector<std::uint32_t> box(std::size_t(m_box.width()) * m_box.height(), m_key);
    DrawRotatedDetached(item, TDetachedPixels{surfaceWidth, surfaceHeight, m_box, box.data()}, X, Y, Width, Height,
                        patternIndex, CenterX, CenterY, Angle);
    const auto written = [this](std::uint32_t pixel) { return pixel != m_key; };
    m_rows.reserve(std::size_t(m_box.height()));
    std::size_t kept = 0;
    for (int y = 0; y < m_box.height(); ++y) {
        const std::uint32_t* row = box.data() + std::size_t(y) * m_box.width();
        const std::uint32_t* end = row + m_box.width();
        const std::uint32_t* first = std::find_if(row, end, written);
        // Searching backwards gives one past the last written pixel: with columns 3 to 6 written,
        // first is 3, last is 7 and the row stored is 3, 6. A row with nothing written stores
        // First one above Last and keeps no pixels.
        const std::uint32_t* last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                                 written).base();
        m_rows.push_back(Row{int(first - row), int(last - row) - 1, kept});
        kept += std::size_t(last - first);
    }
    m_pixels.resize(kept);
    for (int y = 0; y < m_box.height(); ++y) {
        const Row& row = m_rows[std::size_t(y)];
        const std::uint32_t* from = box.data() + std::size_t(y) * m_box.width() + row.First;
        std::copy(from, from + (row.Last - row.First + 1), m_pixels.begin() + std::ptrdiff_t(row.Offset));
    }
}

void TKeptTurnedDraw::Paint(TDirectDrawSurface& dest, const QRegion& clip) const
{
    if (m_box.isEmpty())
        return;
    for (const QRect& part : clip.intersected(m_box)) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const Row& row = m_rows[std::size_t(y - m_box.top())];
            const int first = std::max(part.left() - m_box.left(), row.First);
            const int last = std::min(part.right() - m_box.left(), row.Last);
            // With the box at 100, a span of 3 to 6 and a part from 105 to 120, columns 5 and 6
            // are copied, starting 2 pixels into the row's kept ones. The copy is keyed because a
            // span may hold gaps.
            if (first <= last)
                CopyKeyedRow(dest.Row(y) + m_box.left() + first, m_pixels.data() + row.Offset + (first - row.First),
                          last - first + 1, m_key);
        }
    }
}
