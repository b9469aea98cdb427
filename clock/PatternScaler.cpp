#include "PatternScaler.h"

#include "ColourDepth.h"

#include <algorithm>
#include <cmath>

namespace {

// For one axis: which source pixels each destination pixel of the window
// reads, and how much each counts. Taps of one pixel are stored together,
// `stride` to a pixel; unused taps weigh 0 and point at a pixel already read.
struct AxisTaps {
    int stride = 0;
    std::vector<int> index;
    std::vector<float> weight;
};

// Shrinking: the destination pixel covers [o·r, (o+1)·r) of the source; each
// source pixel counts with the part of it that lies inside.
AxisTaps AreaTaps(int sourceSize, long long destSize, long long start, int count)
{
    const double ratio = double(sourceSize) / double(destSize);
    AxisTaps taps;
    taps.stride = int(std::ceil(ratio)) + 1;
    taps.index.assign(std::size_t(count) * taps.stride, 0);
    taps.weight.assign(std::size_t(count) * taps.stride, 0.0f);
    for (int o = 0; o < count; ++o) {
        const double from = double(start + o) * ratio, to = double(start + o + 1) * ratio;
        const int first = std::clamp(int(std::floor(from)), 0, sourceSize - 1);
        for (int t = 0; t < taps.stride; ++t) {
            const int i = first + t;
            const double covered = std::min(to, i + 1.0) - std::max(from, double(i));
            const bool inside = i < sourceSize && covered > 0;
            taps.index[o * taps.stride + t] = std::min(i, sourceSize - 1);
            taps.weight[o * taps.stride + t] = inside ? float(covered / ratio) : 0.0f;
        }
    }
    return taps;
}

// Enlarging: pixel centres are matched, and the destination pixel is
// interpolated between the two source pixels around its centre; past the
// outer centres the edge pixel is repeated.
AxisTaps LinearTaps(int sourceSize, long long destSize, long long start, int count)
{
    const double ratio = double(sourceSize) / double(destSize);
    AxisTaps taps;
    taps.stride = 2;
    taps.index.resize(std::size_t(count) * 2);
    taps.weight.resize(std::size_t(count) * 2);
    for (int o = 0; o < count; ++o) {
        const double centre = (double(start + o) + 0.5) * ratio - 0.5;
        const double below = std::floor(centre);
        const float fraction = float(centre - below);
        const int i = int(below);
        taps.index[o * 2] = std::clamp(i, 0, sourceSize - 1);
        taps.index[o * 2 + 1] = std::clamp(i + 1, 0, sourceSize - 1);
        taps.weight[o * 2] = 1.0f - fraction;
        taps.weight[o * 2 + 1] = fraction;
    }
    return taps;
}

AxisTaps SmoothTaps(int sourceSize, long long destSize, long long start, int count)
{
    return destSize < sourceSize ? AreaTaps(sourceSize, destSize, start, count)
                                 : LinearTaps(sourceSize, destSize, start, count);
}

// The source pixel whose area holds the destination pixel's centre.
std::vector<int> NearestIndices(int sourceSize, long long destSize, long long start, int count)
{
    std::vector<int> indices(count);
    for (int o = 0; o < count; ++o) {
        const long long twice = (2 * (start + o) + 1) * (long long)sourceSize;
        indices[o] = int(std::min<long long>(twice / (2 * destSize), sourceSize - 1));
    }
    return indices;
}

std::vector<std::uint32_t> ScaleNearest(const TDirectDrawSurface& source, const TRect& pattern,
                                        long long rectWidth, long long rectHeight, const TWindow& window)
{
    const std::vector<int> columns = NearestIndices(pattern.Right - pattern.Left, rectWidth, window.Left, window.Width);
    const std::vector<int> rows = NearestIndices(pattern.Bottom - pattern.Top, rectHeight, window.Top, window.Height);
    std::vector<std::uint32_t> out(std::size_t(window.Width) * window.Height);
    std::uint32_t* to = out.data();
    for (int row : rows) {
        const std::uint32_t* from = source.Row(pattern.Top + row) + pattern.Left;
        for (int column : columns)
            *to++ = from[column];
    }
    return out;
}

struct Rgb {
    float red = 0, green = 0, blue = 0;
    void Add(std::uint32_t pixel, float weight)
    {
        red += weight * float((pixel >> 16) & 0xFF);
        green += weight * float((pixel >> 8) & 0xFF);
        blue += weight * float(pixel & 0xFF);
    }
    void Add(const Rgb& other, float weight)
    {
        red += weight * other.red;
        green += weight * other.green;
        blue += weight * other.blue;
    }
};

std::uint32_t ToDevice(const Rgb& colour, int bitCount)
{
    auto channel = [](float value) { return std::clamp(int(std::lround(value)), 0, 255); };
    return DeviceValue(qRgb(channel(colour.red), channel(colour.green), channel(colour.blue)), bitCount);
}

// Source rows scaled across, each made when a row of the window first reads
// it. The rows that a window row reads never go back up and span no more
// than the vertical taps, so a ring of that many rows holds every row still
// to be read: the window costs a few rows of working memory, not one row per
// source row.
class AcrossRows {
public:
    AcrossRows(const TDirectDrawSurface& source, const TRect& pattern, const AxisTaps& across, int width, int depth)
        : m_source(source), m_pattern(pattern), m_across(across), m_width(width), m_rowOf(depth, -1),
          m_rows(std::size_t(depth) * width)
    {
    }

    const Rgb* Row(int sourceRow)
    {
        const std::size_t slot = std::size_t(sourceRow) % m_rowOf.size();
        Rgb* to = &m_rows[slot * m_width];
        if (m_rowOf[slot] == sourceRow)
            return to;
        m_rowOf[slot] = sourceRow;
        const std::uint32_t* from = m_source.Row(m_pattern.Top + sourceRow) + m_pattern.Left;
        const int stride = m_across.stride;
        for (int x = 0; x < m_width; ++x) {
            to[x] = Rgb();
            for (int t = 0; t < stride; ++t)
                to[x].Add(from[m_across.index[x * stride + t]], m_across.weight[x * stride + t]);
        }
        return to;
    }

private:
    const TDirectDrawSurface& m_source;
    const TRect m_pattern;
    const AxisTaps& m_across;
    const int m_width;
    std::vector<int> m_rowOf;
    std::vector<Rgb> m_rows;
};

// Two passes: the source rows the window needs are scaled across, then the
// window's rows are mixed from those.
std::vector<std::uint32_t> ScaleSmooth(const TDirectDrawSurface& source, const TRect& pattern,
                                       long long rectWidth, long long rectHeight, const TWindow& window)
{
    const AxisTaps across = SmoothTaps(pattern.Right - pattern.Left, rectWidth, window.Left, window.Width);
    const AxisTaps down = SmoothTaps(pattern.Bottom - pattern.Top, rectHeight, window.Top, window.Height);
    AcrossRows acrossRows(source, pattern, across, window.Width, down.stride);

    std::vector<std::uint32_t> out(std::size_t(window.Width) * window.Height);
    std::vector<Rgb> mixed(window.Width);
    for (int y = 0; y < window.Height; ++y) {
        std::fill(mixed.begin(), mixed.end(), Rgb());
        for (int t = 0; t < down.stride; ++t) {
            const float weight = down.weight[y * down.stride + t];
            const Rgb* from = acrossRows.Row(down.index[y * down.stride + t]);
            for (int x = 0; x < window.Width; ++x)
                mixed[x].Add(from[x], weight);
        }
        std::uint32_t* to = &out[std::size_t(y) * window.Width];
        for (int x = 0; x < window.Width; ++x)
            to[x] = ToDevice(mixed[x], source.BitCount());
    }
    return out;
}

} // namespace

std::vector<std::uint32_t> ScalePatternWindow(const TDirectDrawSurface& source, const TRect& pattern,
                                              long long rectWidth, long long rectHeight,
                                              const TWindow& window, TScaleFilter filter)
{
    if (filter == TScaleFilter::Nearest)
        return ScaleNearest(source, pattern, rectWidth, rectHeight, window);
    return ScaleSmooth(source, pattern, rectWidth, rectHeight, window);
}
