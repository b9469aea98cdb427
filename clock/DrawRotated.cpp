#include "DrawRotated.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

long long FloorDiv(long long a, long long b)   // b > 0
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

long long CeilDiv(long long a, long long b)    // b > 0
{
    return -FloorDiv(-a, b);
}

// Columns or steps first..last, inclusive; empty when first > last.
struct TSpan {
    long long first, last;
    bool IsEmpty() const { return first > last; }
};

// One source coordinate along a row: Start + Step·n at the n-th pixel.
struct TFixedLine {
    long long Start, Step;

    // The n of span for which low <= Start + Step·n < high, solved exactly.
    TSpan Inside(long long low, long long high, TSpan span) const
    {
        if (Step > 0) {
            span.first = std::max(span.first, CeilDiv(low - Start, Step));
            span.last = std::min(span.last, CeilDiv(high - Start, Step) - 1);
        } else if (Step < 0) {
            span.first = std::max(span.first, FloorDiv(Start - high, -Step) + 1);
            span.last = std::min(span.last, FloorDiv(Start - low, -Step));
        } else if (Start < low || Start >= high) {
            span.last = span.first - 1;
        }
        return span;
    }
};

// Source coordinates are stepped along a row in fixed point with 32 fraction
// bits. Integer steps make the span of a row exact: the pixels found inside
// the source are the pixels the loop reads, so the loop needs no bounds test.
constexpr double FixedOne = 4294967296.0;
// No surface is 2^28 pixels wide, so clamping a coordinate to ±2^29 changes no
// decision and keeps every sum of two coordinates inside 64 bits.
constexpr double FixedLimit = 536870912.0;

long long ToFixed(double value)
{
    return std::llround(std::clamp(value, -FixedLimit, FixedLimit) * FixedOne);
}

// The scaled, turned pattern seen from the surface. For a surface pixel
// (px, py), with dx = px − X and dy = py − Y, the source position is
//   u = srcLeft + CenterX·srcW + (dx·cos + dy·sin)·srcW / Width
//   v = srcTop + CenterY·srcH + (dy·cos − dx·sin)·srcH / Height.
// Along a row both are affine in dx.
class TurnedPattern {
public:
    // The picture's geometry comes from the whole pattern; only samples
    // inside `sampled`, a part of it, are drawn.
    TurnedPattern(const TRect& pattern, const TRect& sampled, int x, int y, int width, int height, double centerX,
                  double centerY, double angle)
        : m_pattern(pattern), m_sampled(sampled), m_x(x), m_y(y), m_width(width), m_height(height), m_centerX(centerX),
          m_centerY(centerY), m_cos(std::cos(angle)), m_sin(std::sin(angle)),
          m_uPerPixel(double(pattern.Right - pattern.Left) / width),
          m_vPerPixel(double(pattern.Bottom - pattern.Top) / height), m_uStep(m_cos * m_uPerPixel),
          m_vStep(-m_sin * m_vPerPixel), m_uStepFixed(ToFixed(m_uStep)), m_vStepFixed(ToFixed(m_vStep))
    {
    }

    // The bounding box of the four turned corners, limited to the surface.
    bool CoveredBox(int surfaceWidth, int surfaceHeight, TSpan& columns, TSpan& rows) const
    {
        double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
        for (double cornerX : {0.0, double(m_width)}) {
            for (double cornerY : {0.0, double(m_height)}) {
                const double ax = cornerX - m_centerX * m_width, ay = cornerY - m_centerY * m_height;
                const double px = m_x + ax * m_cos - ay * m_sin, py = m_y + ax * m_sin + ay * m_cos;
                if (!std::isfinite(px) || !std::isfinite(py))
                    return false;
                minX = std::min(minX, px), maxX = std::max(maxX, px);
                minY = std::min(minY, py), maxY = std::max(maxY, py);
            }
        }
        columns = Limit(minX, maxX, surfaceWidth);
        rows = Limit(minY, maxY, surfaceHeight);
        return !columns.IsEmpty() && !rows.IsEmpty();
    }

    // The columns of row py whose samples fall inside the sampled part, and
    // where the first of them samples. Every row steps from the first of the
    // columns given, so a pixel's sample does not depend on the cut.
    TSpan RowSpan(int py, TSpan columns, TFixedLine& u, TFixedLine& v) const
    {
        const double dy = double(py) - m_y, dx = double(columns.first) - m_x;
        const double uAt = m_pattern.Left + m_centerX * (m_pattern.Right - m_pattern.Left) + dy * m_sin * m_uPerPixel;
        const double vAt = m_pattern.Top + m_centerY * (m_pattern.Bottom - m_pattern.Top) + dy * m_cos * m_vPerPixel;
        const double uFirst = uAt + m_uStep * dx, vFirst = vAt + m_vStep * dx;
        if (!std::isfinite(uFirst) || !std::isfinite(vFirst))
            return TSpan{1, 0};
        u = TFixedLine{ToFixed(uFirst), m_uStepFixed};
        v = TFixedLine{ToFixed(vFirst), m_vStepFixed};
        TSpan steps{0, columns.last - columns.first};
        steps = u.Inside(Fixed(m_sampled.Left), Fixed(m_sampled.Right), steps);
        steps = v.Inside(Fixed(m_sampled.Top), Fixed(m_sampled.Bottom), steps);
        if (steps.IsEmpty())
            return steps;
        u.Start += u.Step * steps.first;
        v.Start += v.Step * steps.first;
        return TSpan{columns.first + steps.first, columns.first + steps.last};
    }

private:
    static long long Fixed(int coordinate) { return (long long)coordinate << 32; }

    static TSpan Limit(double from, double to, int size)
    {
        const double first = std::max(std::floor(from), 0.0), last = std::min(std::ceil(to), size - 1.0);
        return first > last ? TSpan{1, 0} : TSpan{(long long)first, (long long)last};
    }

    TRect m_pattern, m_sampled;
    int m_x, m_y, m_width, m_height;
    double m_centerX, m_centerY, m_cos, m_sin;
    double m_uPerPixel, m_vPerPixel;
    // Along a row, in source pixels per surface pixel, as doubles and in
    // fixed point.
    double m_uStep, m_vStep;
    long long m_uStepFixed, m_vStepFixed;
};

// One run of a draw: every pixel takes its sample, but where a keyed
// picture shows the key.
void DrawSpan(std::uint32_t* to, long long count, const TDirectDrawSurface& source, TFixedLine u, TFixedLine v,
              bool keyed)
{
    const std::uint32_t* pixels = source.Bits();
    const long long stride = source.Width();
    const std::uint32_t key = source.ColorKey;
    long long uAt = u.Start, vAt = v.Start;
    for (long long i = 0; i < count; ++i) {
        const std::uint32_t pixel = pixels[(vAt >> 32) * stride + (uAt >> 32)];
        if (!keyed || pixel != key)
            to[i] = pixel;
        uAt += u.Step;
        vAt += v.Step;
    }
}

bool LiesInside(const TRect& pattern, const TDirectDrawSurface& surface)
{
    return pattern.Left >= 0 && pattern.Top >= 0 && pattern.Right <= surface.Width()
        && pattern.Bottom <= surface.Height();
}

bool CanDraw(TPictureCollectionItem& item, int destWidth, int destHeight, int width, int height, int patternIndex)
{
    if (!item.Initialized() || patternIndex < 0 || patternIndex >= item.PatternCount())
        return false;
    if (destWidth <= 0 || destHeight <= 0 || width == 0 || height == 0 || item.Surface().IsEmpty())
        return false;
    const TRect pattern = item.PatternRect(patternIndex);
    return pattern.Right > pattern.Left && pattern.Bottom > pattern.Top && LiesInside(pattern, item.Surface());
}

// Where a draw lands: its turned pattern and the rows and columns of the
// surface it may write.
struct TurnedFootprint {
    TurnedPattern Turned;
    TSpan Columns, Rows;
};

// None when the draw writes nothing.
std::optional<TurnedFootprint> Placed(TPictureCollectionItem& item, int destWidth, int destHeight, int X, int Y,
                                      int Width, int Height, int patternIndex, double CenterX, double CenterY,
                                      double Angle)
{
    if (!CanDraw(item, destWidth, destHeight, Width, Height, patternIndex))
        return std::nullopt;
    // No placement follows from a coordinate that is not a number.
    if (!std::isfinite(CenterX) || !std::isfinite(CenterY) || !std::isfinite(Angle))
        return std::nullopt;
    // A keyed draw writes nothing where the key shows, so the rows need only
    // be walked where the picture has something else: the hands are mostly
    // key around a thin rod.
    const TRect pattern = item.PatternRect(patternIndex);
    const TRect sampled = item.Transparent ? item.KeyedContentRect(patternIndex) : pattern;
    if (sampled.Right <= sampled.Left || sampled.Bottom <= sampled.Top)
        return std::nullopt;
    const TurnedPattern turned(pattern, sampled, X, Y, Width, Height, CenterX, CenterY, Angle);
    TSpan columns, rows;
    if (!turned.CoveredBox(destWidth, destHeight, columns, rows))
        return std::nullopt;
    return TurnedFootprint{turned, columns, rows};
}

// Calls run(py, first, last, u, v) for each run of the draw's rows inside
// clip, top to bottom, with the source place of the run's first pixel. A
// region's rectangles lie in bands of equal rows, top to bottom and left to
// right in each band, so each row's span is worked out once and the band of
// a row is found by moving on from the last one. A clip narrows the rows
// walked, never a row's own stepping: each pixel samples where the whole
// draw would have it sample.
template <class Run>
void ForEachRun(const TurnedFootprint& placed, const QRegion& clip, const Run& run)
{
    const QRect bounds = clip.boundingRect();
    const long long top = std::max<long long>(placed.Rows.first, bounds.top());
    const long long bottom = std::min<long long>(placed.Rows.last, bounds.bottom());
    const QRect* band = clip.begin();
    for (long long py = top; py <= bottom; ++py) {
        TFixedLine u{}, v{};
        const TSpan span = placed.Turned.RowSpan(int(py), placed.Columns, u, v);
        if (span.IsEmpty())
            continue;
        while (band != clip.end() && band->bottom() < py)
            ++band;
        for (const QRect* rect = band; rect != clip.end() && rect->top() <= py; ++rect) {
            const long long first = std::max<long long>(span.first, rect->left());
            const long long last = std::min<long long>(span.last, rect->right());
            if (first > last)
                continue;
            const long long skipped = first - span.first;
            run(py, first, last, TFixedLine{u.Start + u.Step * skipped, u.Step},
                TFixedLine{v.Start + v.Step * skipped, v.Step});
        }
    }
}

void Draw(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
          int patternIndex, double CenterX, double CenterY, double Angle, const QRegion& clip)
{
    const std::optional<TurnedFootprint> placed =
        Placed(item, dest.Width(), dest.Height(), X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle);
    if (!placed)
        return;
    const TDirectDrawSurface& source = item.Surface();
    ForEachRun(*placed, clip, [&](long long py, long long first, long long last, TFixedLine u, TFixedLine v) {
        DrawSpan(dest.Row(int(py)) + first, last - first + 1, source, u, v, item.Transparent);
    });
}

// The spans of one turned draw, gathered into bands of rows. The rows come
// top to bottom, so a band is only ever added at the end.
class Bands {
public:
    void Add(int row, int first, int last)
    {
        const int index = row / BandRows;
        if (m_bands.empty() || m_bands.back().index != index) {
            m_bands.push_back(Band{index, row, row, first, last});
            return;
        }
        Band& band = m_bands.back();
        band.bottom = row;
        band.first = std::min(band.first, first);
        band.last = std::max(band.last, last);
    }

    QRegion Region() const
    {
        QRegion region;
        for (const Band& band : m_bands)
            region += QRect(QPoint(band.first, band.top), QPoint(band.last, band.bottom));
        return region;
    }

private:
    struct Band {
        int index, top, bottom, first, last;
    };
    std::vector<Band> m_bands;
};

} // namespace

void DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
                 int patternIndex, double CenterX, double CenterY, double Angle)
{
    Draw(item, dest, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle,
         QRegion(0, 0, dest.Width(), dest.Height()));
}

void DrawRotatedClipped(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width,
                        int Height, int patternIndex, double CenterX, double CenterY, double Angle,
                        const QRegion& clip)
{
    Draw(item, dest, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle, clip);
}

QRegion TurnedPlaces(TPictureCollectionItem& item, int surfaceWidth, int surfaceHeight, int X, int Y, int Width,
                     int Height, int patternIndex, double CenterX, double CenterY, double Angle)
{
    const std::optional<TurnedFootprint> placed =
        Placed(item, surfaceWidth, surfaceHeight, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle);
    if (!placed)
        return QRegion();
    Bands bands;
    const QRegion whole(0, 0, surfaceWidth, surfaceHeight);
    ForEachRun(*placed, whole, [&bands](long long py, long long first, long long last, TFixedLine, TFixedLine) {
        bands.Add(int(py), int(first), int(last));
    });
    return bands.Region();
}

double TurnOfSteps(int Angle)
{
    const long double turn = 6.283185307179586477L;
    return double(turn * (Angle & 255) / 256);
}

void DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
                      int patternIndex, double CenterX, double CenterY, int Angle)
{
    DrawRotated(item, dest, X, Y, Width, Height, patternIndex, CenterX, CenterY, TurnOfSteps(Angle));
}
