/*
 * Makes the black image that is shown and copies blocks of surface pixels into it, clipped to its
 * edges and made opaque on the way.
 */
#include "VisibleImage.h"

#include <algorithm>

QImage MakeVisibleImage(int width, int height)
{
    // Widened before multiplying, so a huge size cannot overflow int and slip under the limit.
    if ((long long)width * height > TDirectDrawSurface::MaxPixels)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(Qt::black);
    return image;
}

namespace {

void CopyOpaque(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int count)
{
    for (int x = 0; x < count; ++x)
        to[x] = from[x] | 0xFF000000u;
}

} // namespace

void CopyToVisible(const std::uint32_t* pixels, int width, int height, QImage& visible, QPoint offset)
{
    const int left = std::max(offset.x(), 0), top = std::max(offset.y(), 0);
    const int right = std::min(offset.x() + width, visible.width());
    const int bottom = std::min(offset.y() + height, visible.height());
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; ++y) {
        auto* to = reinterpret_cast<std::uint32_t*>(visible.scanLine(y)) + left;
        // Skips what was clipped off: with an offset of -3 across, left is 0 and reading starts at
        // source column 3.
        const std::uint32_t* from = pixels + std::size_t(y - offset.y()) * width + (left - offset.x());
        CopyOpaque(to, from, right - left);
    }
}
