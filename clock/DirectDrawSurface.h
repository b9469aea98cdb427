#pragma once

#include "Exception.h"

#include <QRect>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

PENDRAL_DECLARE_ERROR(EDirectDrawSurfaceError, Exception);

// A rectangle of device pixels (see ColourDepth.h), rows packed one after
// the other. The drawing surface of the control and the surface of every
// uploaded picture are of this kind.
class TDirectDrawSurface {
public:
    TDirectDrawSurface() = default;
    // A new surface cleared to device value 0. Raises EDirectDrawSurfaceError
    // "Surface cannot be made" when no memory can hold it. The zeros come
    // from the system: a page no one writes (the black margins beside a
    // full-screen dial) stays its shared zero page and costs no memory.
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

    // Pixel access; the writers count as writes (see Writes).
    std::uint32_t* Bits() { return Written(); }
    const std::uint32_t* Bits() const { return Held(); }
    std::uint32_t* Row(int y) { return Written() + std::size_t(y) * m_width; }
    const std::uint32_t* Row(int y) const { return Held() + std::size_t(y) * m_width; }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, std::uint32_t value) { Row(y)[x] = value; }

    // Every pixel of part (inside the surface) takes the value. A pixel that
    // holds it already is not written, so a page of zeros no one wrote stays
    // the system's.
    void Fill(const QRect& part, std::uint32_t value);

    // Lets the pixels go, keeping everything else (size, depth, key,
    // serial): the next access to them calls remake for a surface of this
    // size and depth holding the same pixels, and takes its pixels. For a
    // large picture whose every draw is kept elsewhere, and that can be read
    // again. Raises EDirectDrawSurfaceError "Surface cannot be made" on that
    // access when remake gives a surface of another size or depth (the
    // pixels stay let go).
    using Remake = std::function<TDirectDrawSurface()>;
    void LetPixelsGo(Remake remake);
    // Whether the pixels are held now (always, unless let go).
    bool HoldsPixels() const { return !m_remake; }

    // Which surface this is: every surface made gets a new one, and a move
    // takes it along.
    std::uint64_t Serial() const { return m_serial; }
    // Grows with every write access (a fill, or pixels taken for writing),
    // so a caller that remembers it can tell whether anyone else wrote since.
    std::uint64_t Writes() const { return m_writes; }

    // The device value that colour-keyed drawing leaves out.
    std::uint32_t ColorKey = 0;

    // The largest surface this layer makes: 16384 × 16384 pixels, a
    // gibibyte, far beyond any screen. A larger request is one that cannot be
    // met, and refusing it cleanly beats running the system out of memory
    // while the pixels are being cleared.
    static constexpr long long MaxPixels = 1LL << 28;
    // Whether a surface of this size can be made at all.
    static bool Fits(int width, int height)
    {
        return width >= 0 && height >= 0 && static_cast<long long>(width) * height <= MaxPixels;
    }

private:
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 32;
    std::uint64_t m_serial = 0;
    std::uint64_t m_writes = 0;
    struct Unmap {
        std::size_t bytes;
        void operator()(std::uint32_t* pixels) const;
    };
    using Pixels = std::unique_ptr<std::uint32_t[], Unmap>;

    // The pixels are taken back from the remake on demand, also by readers.
    mutable Pixels m_pixels{nullptr, Unmap{0}};
    mutable Remake m_remake;

    std::size_t PixelCount() const { return std::size_t(m_width) * m_height; }
    std::uint32_t* Held() const
    {
        if (m_remake)
            TakeRemade();
        return m_pixels.get();
    }
    std::uint32_t* Written()
    {
        ++m_writes;
        return Held();
    }
    void TakeRemade() const;
};

// Every pixel of the surface gets the raw device value.
void ClearSurface(TDirectDrawSurface& surface, std::uint32_t deviceValue);
