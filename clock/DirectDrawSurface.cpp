#include "DirectDrawSurface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

std::atomic<std::uint64_t> LastSerial{0};

} // namespace

TDirectDrawSurface::TDirectDrawSurface(int width, int height, int bitCount)
    : m_bitCount(bitCount), m_serial(++LastSerial)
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

namespace {

// Black, the frame's clear, repeats one byte: the C library's memset then
// fills faster than any loop, writing whole cache lines without reading them
// first.
void Fill(std::uint32_t* pixels, std::size_t count, std::uint32_t value)
{
    const std::uint32_t lowByte = value & 0xFF;
    if (value == lowByte * 0x01010101u)
        std::memset(pixels, int(lowByte), count * sizeof(std::uint32_t));
    else
        std::fill_n(pixels, count, value);
}

} // namespace

void TDirectDrawSurface::SettleAll() const
{
    m_fillPending = false;
    Fill(m_pixels.data(), m_pixels.size(), m_pendingFill);
}

void TDirectDrawSurface::SettleAround(int left, int top, int width, int height)
{
    ++m_writes;
    if (!m_fillPending)
        return;
    m_fillPending = false;
    const std::size_t stride = m_width;
    Fill(m_pixels.data(), stride * top, m_pendingFill);
    for (int y = top; y < top + height; ++y) {
        std::uint32_t* row = m_pixels.data() + stride * y;
        Fill(row, left, m_pendingFill);
        Fill(row + left + width, stride - left - width, m_pendingFill);
    }
    Fill(m_pixels.data() + stride * (top + height), stride * (m_height - top - height), m_pendingFill);
}

void ClearSurface(TDirectDrawSurface& surface, std::uint32_t deviceValue)
{
    surface.FillLater(deviceValue);
}
