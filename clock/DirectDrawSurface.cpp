#include "DirectDrawSurface.h"

#include <algorithm>
#include <new>

TDirectDrawSurface::TDirectDrawSurface(int width, int height, int bitCount)
    : m_bitCount(bitCount)
{
    const long long pixels = static_cast<long long>(width) * height;
    if (width < 0 || height < 0 || pixels > MaxPixels)
        throw EDirectDrawSurfaceError(QStringLiteral("Surface cannot be made"));
    try {
        m_pixels.assign(static_cast<std::size_t>(pixels), 0);
    } catch (const std::bad_alloc&) {
        throw EDirectDrawSurfaceError(QStringLiteral("Surface cannot be made"));
    }
    m_width = width;
    m_height = height;
}

void ClearSurface(TDirectDrawSurface& surface, std::uint32_t deviceValue)
{
    for (int y = 0; y < surface.Height(); ++y)
        std::fill_n(surface.Row(y), surface.Width(), deviceValue);
}
