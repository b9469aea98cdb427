/*
 * Makes, fills and frees the pixel memory of surfaces. The byte count picks heap or system
 * mapping, and the deleter carries that count so the memory goes back the same way. Pixels let go
 * return through the stored remake at the next access, even a const one.
 */
#include "DirectDrawSurface.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>

namespace {

std::atomic<std::uint64_t> LastSerial{0};

// From this size on the pixels are mapped straight from the system: its
// zero pages stay shared until written, and a surface let go gives its
// memory back at once rather than leaving a hole in the heap.
constexpr std::size_t MappedFrom = std::size_t(1) << 16;

std::uint32_t* ZeroedPixels(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    // A 128 × 128 surface takes 65536 bytes and is mapped; 128 × 127 takes 65024 and comes from
    // calloc.
    if (bytes < MappedFrom)
        return static_cast<std::uint32_t*>(std::calloc(bytes, 1));
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pixels == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(pixels);
}

} // namespace

void TDirectDrawSurface::Unmap::operator()(std::uint32_t* pixels) const
{
    // Must test the same limit as ZeroedPixels: free and munmap cannot take each other's memory.
    if (bytes < MappedFrom)
        std::free(pixels);
    else
        munmap(pixels, bytes);
}

TDirectDrawSurface::TDirectDrawSurface(int width, int height, int bitCount)
    : m_bitCount(bitCount), m_serial(++LastSerial)
{
    if (!Fits(width, height))
        throw EDirectDrawSurfaceError(QStringLiteral("Surface cannot be made"));
    const std::size_t bytes = std::size_t(static_cast<long long>(width) * height) * sizeof(std::uint32_t);
    m_pixels = Pixels(ZeroedPixels(bytes), Unmap{bytes});
    // A surface without area has null pixels, which is no failure.
    if (bytes != 0 && !m_pixels)
        throw EDirectDrawSurfaceError(QStringLiteral("Surface cannot be made"));
    m_width = width;
    m_height = height;
}

void TDirectDrawSurface::Fill(const QRect& part, std::uint32_t value)
{
    for (int y = part.top(); y <= part.bottom(); ++y) {
        // Row counts a write per row, even when no pixel changes.
        std::uint32_t* row = Row(y);
        for (int x = part.left(); x <= part.right(); ++x)
            if (row[x] != value)
                row[x] = value;
    }
}

void TDirectDrawSurface::LetPixelsGo(Remake remake)
{
    m_remake = std::move(remake);
    m_pixels.reset();
}

void TDirectDrawSurface::TakeRemade() const
{
    TDirectDrawSurface remade = m_remake();
    // Thrown before anything is taken over, so the remake stays and the next access calls it
    // again.
    if (remade.m_width != m_width || remade.m_height != m_height || remade.m_bitCount != m_bitCount)
        throw EDirectDrawSurfaceError(QStringLiteral("Surface cannot be made"));
    m_pixels = std::move(remade.m_pixels);
    m_remake = nullptr;
}

void ClearSurface(TDirectDrawSurface& surface, std::uint32_t deviceValue)
{
    surface.Fill(QRect(0, 0, surface.Width(), surface.Height()), deviceValue);
}
