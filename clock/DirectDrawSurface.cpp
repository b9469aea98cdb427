#include "DirectDrawSurface.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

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
    if (bytes < MappedFrom)
        return static_cast<std::uint32_t*>(std::calloc(bytes, 1));
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pixels == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(pixels);
}

} // namespace

void TDirectDrawSurface::Unmap::operator()(std::uint32_t* pixels) const
{
    if (bytes < MappedFrom)
        std::free(pixels);
    else
        munmap(pixels, bytes);
}

TDirectDrawSurface::TDirectDrawSurface(int width, int height, int bitCount)
    : m_bitCount(bitCount), m_serial(++LastSerial)
{
    const long long pixels = static_cast<long long>(width) * height;
    if (width < 0 || height < 0 || pixels > MaxPixels)
        throw EDirectDrawSurfaceError(QStringLiteral("Surface cannot be made"));
    const std::size_t bytes = std::size_t(pixels) * sizeof(std::uint32_t);
    m_pixels = Pixels(ZeroedPixels(bytes), Unmap{bytes});
    if (bytes != 0 && !m_pixels)
        throw EDirectDrawSurfaceError(QStringLiteral("Surface cannot be made"));
    m_width = width;
    m_height = height;
    m_pristine = true;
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
    if (m_pristine && m_pendingFill == 0)
        return;
    m_pristine = false;
    Fill(m_pixels.get(), PixelCount(), m_pendingFill);
}

void TDirectDrawSurface::SettleAround(int left, int top, int width, int height)
{
    ++m_writes;
    if (m_remake)
        TakeRemade();
    const bool fillPending = std::exchange(m_fillPending, false);
    const bool pristine = std::exchange(m_pristine, false);
    if (!fillPending || (pristine && m_pendingFill == 0))
        return;
    const std::size_t stride = m_width;
    std::uint32_t* pixels = m_pixels.get();
    Fill(pixels, stride * top, m_pendingFill);
    for (int y = top; y < top + height; ++y) {
        std::uint32_t* row = pixels + stride * y;
        Fill(row, left, m_pendingFill);
        Fill(row + left + width, stride - left - width, m_pendingFill);
    }
    Fill(pixels + stride * (top + height), stride * (m_height - top - height), m_pendingFill);
}

void TDirectDrawSurface::LetPixelsGo(Remake remake)
{
    // A clear still pending is part of the pixels the remake must give back;
    // carrying it out first keeps the rule simple.
    Settled();
    m_remake = std::move(remake);
    m_pixels.reset();
    m_pristine = false;
}

void TDirectDrawSurface::TakeRemade() const
{
    TDirectDrawSurface remade = m_remake();
    if (remade.m_width != m_width || remade.m_height != m_height || remade.m_bitCount != m_bitCount)
        throw EDirectDrawSurfaceError(QStringLiteral("Surface cannot be made"));
    remade.Settled();
    m_pixels = std::move(remade.m_pixels);
    m_pristine = remade.m_pristine;
    m_remake = nullptr;
}

namespace {

bool IsBlank(const unsigned char* page, std::size_t size)
{
    const auto* words = reinterpret_cast<const std::uint64_t*>(page);
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < size / sizeof(std::uint64_t); ++i)
        any |= words[i];
    return any == 0;
}

} // namespace

void TDirectDrawSurface::ReleaseBlankPages()
{
    const std::size_t bytes = PixelCount() * sizeof(std::uint32_t);
    if (bytes < MappedFrom || !HoldsPixels() || m_fillPending)
        return;
    const std::size_t pageSize = std::size_t(sysconf(_SC_PAGESIZE));
    auto* pixels = reinterpret_cast<unsigned char*>(m_pixels.get());
    // A mapping starts on a page; a tail shorter than a page is kept.
    std::size_t runStart = 0, runLength = 0;
    for (std::size_t at = 0; at + pageSize <= bytes; at += pageSize) {
        if (IsBlank(pixels + at, pageSize)) {
            if (runLength == 0)
                runStart = at;
            runLength += pageSize;
            continue;
        }
        if (runLength != 0)
            madvise(pixels + runStart, runLength, MADV_DONTNEED);
        runLength = 0;
    }
    if (runLength != 0)
        madvise(pixels + runStart, runLength, MADV_DONTNEED);
}

void ClearSurface(TDirectDrawSurface& surface, std::uint32_t deviceValue)
{
    surface.FillLater(deviceValue);
}
