#pragma once

#include "Exception.h"

#include <cstdint>
#include <vector>

PENDRAL_DECLARE_ERROR(EDirectDrawSurfaceError, Exception);

// A rectangle of device pixels (see DevicePixels.h), rows packed one after
// the other. The drawing surface of the control and the surface of every
// uploaded picture are of this kind.
class TDirectDrawSurface {
public:
    TDirectDrawSurface() = default;
    // A new surface cleared to device value 0. Raises EDirectDrawSurfaceError
    // "Surface cannot be made" when no memory can hold it.
    TDirectDrawSurface(int width, int height, int bitCount = 32);

    TDirectDrawSurface(TDirectDrawSurface&&) noexcept = default;
    TDirectDrawSurface& operator=(TDirectDrawSurface&&) noexcept = default;
    TDirectDrawSurface(const TDirectDrawSurface&) = delete;
    TDirectDrawSurface& operator=(const TDirectDrawSurface&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }
    // The display depth whose pixel format the values follow.
    int BitCount() const { return m_bitCount; }

    std::uint32_t* Bits() { return m_pixels.data(); }
    const std::uint32_t* Bits() const { return m_pixels.data(); }
    std::uint32_t* Row(int y) { return m_pixels.data() + std::size_t(y) * m_width; }
    const std::uint32_t* Row(int y) const { return m_pixels.data() + std::size_t(y) * m_width; }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, std::uint32_t value) { Row(y)[x] = value; }

    // The device value that colour-keyed drawing leaves out.
    std::uint32_t ColorKey = 0;

    // The largest surface this layer makes: 16384 × 16384 pixels, a
    // gibibyte, far beyond any screen. A larger request is one that cannot be
    // met, and refusing it cleanly beats running the system out of memory
    // while the pixels are being cleared.
    static constexpr long long MaxPixels = 1LL << 28;

private:
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 32;
    std::vector<std::uint32_t> m_pixels;
};

// Every pixel of the surface gets the raw device value.
void ClearSurface(TDirectDrawSurface& surface, std::uint32_t deviceValue);
