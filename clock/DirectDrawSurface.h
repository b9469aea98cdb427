#pragma once

#include "Exception.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

PENDRAL_DECLARE_ERROR(EDirectDrawSurfaceError, Exception);

// A rectangle of device pixels (see DevicePixels.h), rows packed one after
// the other. The drawing surface of the control and the surface of every
// uploaded picture are of this kind.
class TDirectDrawSurface {
public:
    TDirectDrawSurface() = default;
    // A new surface cleared to device value 0. Raises EDirectDrawSurfaceError
    // "Surface cannot be made" when no memory can hold it. The zeros come
    // from the system, and a clear to 0 of a surface no one has written does
    // nothing: a page of the black margins beside a full-screen dial that no
    // one writes costs no memory where the system reads it as its shared
    // zero page (see ReleaseBlankPages for where it does not).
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

    // Pixel access. A clear still pending is carried out first, so every
    // reader and writer sees the surface as the clear left it.
    std::uint32_t* Bits() { return Written(); }
    const std::uint32_t* Bits() const { return Settled(); }
    std::uint32_t* Row(int y) { return Written() + std::size_t(y) * m_width; }
    const std::uint32_t* Row(int y) const { return Settled() + std::size_t(y) * m_width; }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, std::uint32_t value) { Row(y)[x] = value; }

    // Every pixel takes the value, but only when next read or written: the
    // frame's clear is mostly overwritten by the opaque dial at once, and
    // memory traffic is what a frame costs.
    void FillLater(std::uint32_t value)
    {
        ++m_writes;
        m_pendingFill = value;
        m_fillPending = true;
    }
    // Takes back a fill not yet carried out, for a caller that knows the
    // pixels already hold what the fill and the draws after it would leave.
    void DropPendingFill() { m_fillPending = false; }
    // For a draw about to write every pixel of the area: a pending fill is
    // carried out on the rest of the surface only. The area (left, top,
    // width, height) lies inside the surface.
    void SettleAround(int left, int top, int width, int height);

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

    // Hands every whole page of pixel memory that holds only zeros back to
    // the system; it reads as zeros again, so no pixel changes. Reading a
    // page that was never written makes it resident where the system has
    // no shared zero page, so black that a full presentation read stays in
    // memory until this.
    void ReleaseBlankPages();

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

    // The pixels are settled on demand, also by readers.
    mutable Pixels m_pixels{nullptr, Unmap{0}};
    mutable bool m_fillPending = false;
    std::uint32_t m_pendingFill = 0;
    // Every pixel still the system's zero, never written: a clear to 0 has
    // nothing to do.
    mutable bool m_pristine = false;
    mutable Remake m_remake;

    std::size_t PixelCount() const { return std::size_t(m_width) * m_height; }
    std::uint32_t* Settled() const
    {
        if (m_remake)
            TakeRemade();
        if (m_fillPending)
            SettleAll();
        return m_pixels.get();
    }
    std::uint32_t* Written()
    {
        ++m_writes;
        std::uint32_t* pixels = Settled();
        m_pristine = false;
        return pixels;
    }
    void SettleAll() const;
    void TakeRemade() const;
};

// Every pixel of the surface gets the raw device value.
void ClearSurface(TDirectDrawSurface& surface, std::uint32_t deviceValue);
