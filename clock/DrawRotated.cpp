#include "DrawRotated.h"

#include "FixedLine.h"
#include "KeyedRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Source coordinates are stepped along a row in fixed point with 32 fraction
// bits. Integer steps make the span of a row exact: the pixels found inside
// the source are the pixels the loop reads, so the loop needs no bounds test.
constexpr double FixedOne = 4294967296.0;
// No surface is 2^28 pixels wide, so clamping a coordinate to ±2^29 changes no
// decision and keeps every sum of two coordinates inside 64 bits.
constexpr double FixedLimit = 536870912.0;

// Rounds half away from zero, as llround does, without the library call a
// row would pay twice. A double of 2^52 or more is whole already, and one
// below converts and comes back exactly, so the remainder is exact.
long long RoundHalfAway(double value)
{
    const long long whole = (long long)value;
    const double rest = value - double(whole);
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

long long ToFixed(double value)
{
    return RoundHalfAway(std::clamp(value, -FixedLimit, FixedLimit) * FixedOne);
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
          m_vStep(-m_sin * m_vPerPixel), m_uStepFixed(ToFixed(m_uStep)), m_vStepFixed(ToFixed(m_vStep)),
          m_uStepInverse(1 / double(m_uStepFixed)), m_vStepInverse(1 / double(m_vStepFixed))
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
        steps = u.InsideGuessed(Fixed(m_sampled.Left), Fixed(m_sampled.Right), steps, m_uStepInverse);
        steps = v.InsideGuessed(Fixed(m_sampled.Top), Fixed(m_sampled.Bottom), steps, m_vStepInverse);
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
    // fixed point, and the fixed steps' inverses.
    double m_uStep, m_vStep;
    long long m_uStepFixed, m_vStepFixed;
    double m_uStepInverse, m_vStepInverse;
};

// One run of an opaque draw: every pixel takes its sample.
void DrawSpan(std::uint32_t* to, long long count, const TDirectDrawSurface& source, TFixedLine u, TFixedLine v)
{
    const std::uint32_t* pixels = source.Bits();
    const long long stride = source.Width();
    long long uAt = u.Start, vAt = v.Start;
    for (long long i = 0; i < count; ++i) {
        to[i] = pixels[(vAt >> 32) * stride + (uAt >> 32)];
        uAt += u.Step;
        vAt += v.Step;
    }
}

// A keyed picture cut into bands of a few rows, each narrowed to the columns
// that hold something other than the key. A turned hand is mostly key around
// a thin rod, so a row need only be walked where its samples fall in a band.
struct KeyedBands {
    static constexpr int Rows = 16;
    // Runs of at least this many pixels are cut part by part.
    static constexpr long long RunInParts = 64;
    std::vector<TRect> bands;   // top to bottom from the sampled part's top; Left >= Right when all key
    // For each band, the last band of its part: bands of about one width
    // make a part, and a row is cut to each part it crosses on its own, so
    // a thin rod beside a wide boss is not walked as wide as the boss.
    std::vector<int> partEnd;
};

// A new part starts where a band is more than twice as wide, or less than
// half as wide, as a band already in the part. A band of key alone goes
// with the part before it (the first part, at the top).
void MarkParts(KeyedBands& keyed)
{
    const int count = int(keyed.bands.size());
    keyed.partEnd.assign(count, count - 1);
    int start = 0, narrowest = 0, widest = 0;
    for (int index = 0; index < count; ++index) {
        const int width = std::max(keyed.bands[index].Right - keyed.bands[index].Left, 0);
        if (width == 0)
            continue;
        if (widest > 0 && width <= 2 * narrowest && 2 * width >= widest) {
            narrowest = std::min(narrowest, width);
            widest = std::max(widest, width);
            continue;
        }
        if (widest > 0) {
            std::fill(keyed.partEnd.begin() + start, keyed.partEnd.begin() + index, index - 1);
            start = index;
        }
        narrowest = widest = width;
    }
}

KeyedBands MakeKeyedBands(const TDirectDrawSurface& source, const TRect& sampled)
{
    KeyedBands made;
    const std::uint32_t key = source.ColorKey;
    for (int top = sampled.Top; top < sampled.Bottom; top += KeyedBands::Rows) {
        const int bottom = std::min(top + KeyedBands::Rows, sampled.Bottom);
        int left = sampled.Right, right = sampled.Left;
        for (int y = top; y < bottom; ++y) {
            const std::uint32_t* row = source.Row(y);
            int x = sampled.Left;
            while (x < left && row[x] == key)
                ++x;
            left = std::min(left, x);
            int end = sampled.Right;
            while (end > right && row[end - 1] == key)
                --end;
            right = std::max(right, end);
        }
        made.bands.push_back(TRect{left, top, right, bottom});
    }
    MarkParts(made);
    return made;
}

// The bands of the pictures drawn lately, made once per picture: a surface
// is known by its serial, and any write to it since makes new bands.
const KeyedBands& BandsOf(const TDirectDrawSurface& source, const TRect& sampled)
{
    struct Entry {
        std::uint64_t serial, writes;
        std::uint32_t key;
        TRect sampled;
        KeyedBands bands;
    };
    thread_local std::vector<Entry> entries;
    thread_local std::size_t next = 0;
    for (const Entry& entry : entries)
        if (entry.serial == source.Serial() && entry.writes == source.Writes() && entry.key == source.ColorKey
            && entry.sampled.Left == sampled.Left && entry.sampled.Top == sampled.Top
            && entry.sampled.Right == sampled.Right && entry.sampled.Bottom == sampled.Bottom)
            return entry.bands;
    // A few pictures are drawn turned in any frame; a short list of them,
    // the oldest replaced first, keeps stale bands from piling up.
    constexpr std::size_t Kept = 8;
    Entry made{source.Serial(), source.Writes(), source.ColorKey, sampled, MakeKeyedBands(source, sampled)};
    if (entries.size() < Kept) {
        entries.push_back(std::move(made));
        return entries.back().bands;
    }
    Entry& replaced = entries[next];
    next = (next + 1) % Kept;
    replaced = std::move(made);
    return replaced.bands;
}

// The bands from..through of one part, both holding more than the key, as
// crossed by one row's run: the run is cut once, to the hull of those
// bands, since a cut costs more than the few key pixels the hull adds. The
// part written is merged into `written`, in the run's steps.
void DrawKeyedPart(std::uint32_t* to, long long count, const TDirectDrawSurface& source, const KeyedBands& keyed,
                   int from, int through, TFixedLine u, TFixedLine v, TWrittenPart& written)
{
    int left = keyed.bands[from].Left, right = keyed.bands[from].Right;
    for (int index = from + 1; index <= through; ++index) {
        if (keyed.bands[index].Left < keyed.bands[index].Right) {
            left = std::min(left, keyed.bands[index].Left);
            right = std::max(right, keyed.bands[index].Right);
        }
    }
    // Only a run that reaches past the part's rows or the hull's columns
    // needs the exact cut, with its division.
    TSpan steps{0, count - 1};
    const long long vFirst = v.Start >> 32, vLast = (v.Start + v.Step * (count - 1)) >> 32;
    const int top = keyed.bands[from].Top, bottom = keyed.bands[through].Bottom;
    if (std::min(vFirst, vLast) < top || std::max(vFirst, vLast) >= bottom)
        steps = v.Inside((long long)top << 32, (long long)bottom << 32, steps);
    const long long uFirst = u.Start >> 32, uLast = (u.Start + u.Step * (count - 1)) >> 32;
    if (std::min(uFirst, uLast) < left || std::max(uFirst, uLast) >= right)
        steps = u.Inside((long long)left << 32, (long long)right << 32, steps);
    if (steps.IsEmpty())
        return;
    const TWrittenPart part =
        DrawKeyedRun(TKeyedRun{to + steps.first, steps.last - steps.first + 1, source.Bits(), source.Width(),
                               source.Height(), u.Start + u.Step * steps.first, u.Step,
                               v.Start + v.Step * steps.first, v.Step, source.ColorKey});
    if (part.First <= part.Last) {
        written.First = std::min(written.First, steps.first + part.First);
        written.Last = std::max(written.Last, steps.first + part.Last);
    }
}

// One row of a keyed draw, walked only where its samples fall in the bands
// it crosses, a part of bands at a time. Each pixel keeps the sample the
// whole row's stepping gives it. The span told as written is only what the
// runs wrote: the key the hulls add at their ends need not be put back or
// shown.
void DrawKeyedRow(std::uint32_t* to, long long count, const TDirectDrawSurface& source, const KeyedBands& keyed,
                  const TRect& sampled, TFixedLine u, TFixedLine v, int firstColumn, int row, const TWrittenSpans& written)
{
    const long long vFirst = v.Start >> 32, vLast = (v.Start + v.Step * (count - 1)) >> 32;
    const int last = int(keyed.bands.size()) - 1;
    int from = std::clamp(int((std::min(vFirst, vLast) - sampled.Top) / KeyedBands::Rows), 0, last);
    int through = std::clamp(int((std::max(vFirst, vLast) - sampled.Top) / KeyedBands::Rows), 0, last);
    TWrittenPart drawn{count, -1};
    // A short run is walked through every part it crosses at once: a cut
    // costs more than the few gathers it could save there.
    const bool inParts = count >= KeyedBands::RunInParts;
    while (from <= through) {
        int end = inParts ? std::min(keyed.partEnd[from], through) : through;
        while (from <= end && keyed.bands[from].Left >= keyed.bands[from].Right)
            ++from;
        const int next = end + 1;
        while (end >= from && keyed.bands[end].Left >= keyed.bands[end].Right)
            --end;
        if (from <= end)
            DrawKeyedPart(to, count, source, keyed, from, end, u, v, drawn);
        from = next;
    }
    if (written && drawn.First <= drawn.Last)
        written(row, int(firstColumn + drawn.First), int(firstColumn + drawn.Last));
}

bool LiesInside(const TRect& pattern, const TDirectDrawSurface& surface)
{
    return pattern.Left >= 0 && pattern.Top >= 0 && pattern.Right <= surface.Width()
        && pattern.Bottom <= surface.Height();
}

// Where a draw's pixels go: a surface, or a box of a surface's pixels kept
// apart from it. Only pixels inside the box are ever written; the surface's
// size still bounds the draw, so each pixel samples as it would on it.
class Target {
public:
    explicit Target(TDirectDrawSurface& surface)
        : m_surface(&surface), m_width(surface.Width()), m_height(surface.Height()),
          m_box(0, 0, surface.Width(), surface.Height())
    {
    }
    explicit Target(const TDetachedPixels& detached)
        : m_width(detached.SurfaceWidth), m_height(detached.SurfaceHeight), m_box(detached.Box),
          m_pixels(detached.Pixels)
    {
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const QRect& Box() const { return m_box; }
    // The pixel (px, py), which lies in the box.
    std::uint32_t* At(long long py, long long px) const
    {
        if (m_surface)
            return m_surface->Row(int(py)) + px;
        return m_pixels + (py - m_box.top()) * m_box.width() + (px - m_box.left());
    }

private:
    TDirectDrawSurface* m_surface = nullptr;
    int m_width, m_height;
    QRect m_box;
    std::uint32_t* m_pixels = nullptr;
};

bool CanDraw(TPictureCollectionItem& item, int destWidth, int destHeight, int width, int height, int patternIndex)
{
    if (!item.Initialized() || patternIndex < 0 || patternIndex >= item.PatternCount())
        return false;
    if (destWidth <= 0 || destHeight <= 0 || width == 0 || height == 0 || item.Surface().IsEmpty())
        return false;
    const TRect pattern = item.PatternRect(patternIndex);
    return pattern.Right > pattern.Left && pattern.Bottom > pattern.Top && LiesInside(pattern, item.Surface());
}

// The columns of one row a clip leaves, walked top to bottom. A region's
// rectangles lie in bands of equal rows, top to bottom and left to right in
// each band, so the band of a row is found by moving on from the last one.
class ClipRows {
public:
    explicit ClipRows(const QRegion& clip) : m_from(clip.begin()), m_end(clip.end()) {}

    // Calls part(first, last) for each run of columns of row py that lies in
    // the clip and in span. Rows must come in increasing order.
    template <class Part>
    void ForEach(int py, TSpan span, const Part& part)
    {
        while (m_from != m_end && m_from->bottom() < py)
            ++m_from;
        for (const QRect* rect = m_from; rect != m_end && rect->top() <= py; ++rect) {
            const long long first = std::max<long long>(span.first, rect->left());
            const long long last = std::min<long long>(span.last, rect->right());
            if (first <= last)
                part(first, last);
        }
    }

private:
    const QRect* m_from;
    const QRect* m_end;
};

// Where a draw lands: its turned pattern, the part of the picture it samples,
// and the rows and columns of the target it may write.
struct Placement {
    TurnedPattern Turned;
    TRect Sampled;
    TSpan Columns, Rows;
};

// None when the draw writes nothing.
std::optional<Placement> Placed(TPictureCollectionItem& item, const Target& dest, int X, int Y, int Width, int Height,
                                int patternIndex, double CenterX, double CenterY, double Angle)
{
    if (!CanDraw(item, dest.Width(), dest.Height(), Width, Height, patternIndex))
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
    if (!turned.CoveredBox(dest.Width(), dest.Height(), columns, rows))
        return std::nullopt;
    const QRect& box = dest.Box();
    columns = TSpan{std::max<long long>(columns.first, box.left()), std::min<long long>(columns.last, box.right())};
    rows = TSpan{std::max<long long>(rows.first, box.top()), std::min<long long>(rows.last, box.bottom())};
    if (columns.IsEmpty() || rows.IsEmpty())
        return std::nullopt;
    return Placement{turned, sampled, columns, rows};
}

void Draw(TPictureCollectionItem& item, const Target& dest, int X, int Y, int Width, int Height, int patternIndex,
          double CenterX, double CenterY, double Angle, const QRegion* clip, const TWrittenSpans& written)
{
    const std::optional<Placement> placed =
        Placed(item, dest, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle);
    if (!placed)
        return;
    const TRect& sampled = placed->Sampled;
    const TSpan columns = placed->Columns;
    TSpan rows = placed->Rows;
    // A clip narrows the rows walked, never a row's own stepping: each pixel
    // samples where the whole draw would have it sample.
    if (clip) {
        const QRect bounds = clip->boundingRect();
        rows.first = std::max<long long>(rows.first, bounds.top());
        rows.last = std::min<long long>(rows.last, bounds.bottom());
    }
    const TDirectDrawSurface& source = item.Surface();
    const KeyedBands* keyed = item.Transparent ? &BandsOf(source, sampled) : nullptr;
    std::optional<ClipRows> clipRows;
    if (clip)
        clipRows.emplace(*clip);
    for (long long py = rows.first; py <= rows.last; ++py) {
        TFixedLine u{}, v{};
        const TSpan span = placed->Turned.RowSpan(int(py), columns, u, v);
        if (span.IsEmpty())
            continue;
        const auto drawPart = [&](long long first, long long last) {
            const long long skipped = first - span.first, count = last - first + 1;
            const TFixedLine partU{u.Start + u.Step * skipped, u.Step}, partV{v.Start + v.Step * skipped, v.Step};
            std::uint32_t* to = dest.At(py, first);
            if (item.Transparent) {
                DrawKeyedRow(to, count, source, *keyed, sampled, partU, partV, int(first), int(py), written);
                return;
            }
            if (written)
                written(int(py), int(first), int(last));
            DrawSpan(to, count, source, partU, partV);
        };
        if (clipRows)
            clipRows->ForEach(int(py), span, drawPart);
        else
            drawPart(span.first, span.last);
    }
}

} // namespace

void DrawRotated(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
                 int patternIndex, double CenterX, double CenterY, double Angle, const TWrittenSpans& written)
{
    Draw(item, Target(dest), X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle, nullptr, written);
}

void DrawRotatedClipped(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width,
                        int Height, int patternIndex, double CenterX, double CenterY, double Angle,
                        const QRegion& clip)
{
    if (!clip.isEmpty())
        Draw(item, Target(dest), X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle, &clip, {});
}

QRect TurnedBox(TPictureCollectionItem& item, int surfaceWidth, int surfaceHeight, int X, int Y, int Width,
                int Height, int patternIndex, double CenterX, double CenterY, double Angle)
{
    const Target whole(TDetachedPixels{surfaceWidth, surfaceHeight, QRect(0, 0, surfaceWidth, surfaceHeight), nullptr});
    const std::optional<Placement> placed =
        Placed(item, whole, X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle);
    if (!placed)
        return QRect();
    return QRect(QPoint(int(placed->Columns.first), int(placed->Rows.first)),
                 QPoint(int(placed->Columns.last), int(placed->Rows.last)));
}

void DrawRotatedDetached(TPictureCollectionItem& item, const TDetachedPixels& dest, int X, int Y, int Width,
                         int Height, int patternIndex, double CenterX, double CenterY, double Angle)
{
    if (!dest.Box.isEmpty())
        Draw(item, Target(dest), X, Y, Width, Height, patternIndex, CenterX, CenterY, Angle, nullptr, {});
}

double TurnOfSteps(int Angle)
{
    const long double turn = 6.283185307179586477L;
    return double(turn * (Angle & 255) / 256);
}

void DrawRotatedSteps(TPictureCollectionItem& item, TDirectDrawSurface& dest, int X, int Y, int Width, int Height,
                      int patternIndex, double CenterX, double CenterY, int Angle, const TWrittenSpans& written)
{
    DrawRotated(item, dest, X, Y, Width, Height, patternIndex, CenterX, CenterY, TurnOfSteps(Angle), written);
}
