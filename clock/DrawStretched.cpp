#include "DrawStretched.h"

#include "PatternScaler.h"

#include <algorithm>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A copy made anew leaves a larger one, or a resampled window, freed in the
// heap, where the C library would keep it for reuse that never comes while
// the clock stays on screen all day.
void GiveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool IsEmpty(const TRect& rect)
{
    return rect.Right <= rect.Left || rect.Bottom <= rect.Top;
}

// The part of rect that lies on a surface of the given size, in rect's own
// coordinates; empty when rect misses the surface.
TWindow VisibleWindow(const TRect& rect, int surfaceWidth, int surfaceHeight)
{
    const long long left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const long long right = std::min(rect.Right, surfaceWidth), bottom = std::min(rect.Bottom, surfaceHeight);
    if (right <= left || bottom <= top)
        return TWindow();
    return TWindow{left - rect.Left, top - rect.Top, int(right - left), int(bottom - top)};
}

// A clock's hands pass every place they will pass again within a minute of
// seconds; after that many put-backs, what they asked for is all that is
// kept of the scaled window.
constexpr int PutBacksBeforeTrim = 60;

// Makes spans the kept part, its pixels taken from at(x, y), which gives the
// pixel at (x, y) of the window and those after it in its row.
template <class At>
void Keep(TScaledPattern& scaled, const TRowSpans& spans, const At& at)
{
    std::vector<std::size_t> rowStart;
    std::size_t count = 0;
    for (long long y = spans.Top(); y < spans.Bottom(); ++y) {
        rowStart.push_back(count);
        if (!spans.Row(y).IsEmpty())
            count += std::size_t(spans.Row(y).To - spans.Row(y).From);
    }
    std::vector<std::uint32_t> pixels(count);
    for (long long y = spans.Top(); y < spans.Bottom(); ++y) {
        const TRowSpans::Span& span = spans.Row(y);
        if (!span.IsEmpty())
            std::copy_n(at(span.From, y), span.To - span.From, &pixels[rowStart[std::size_t(y - spans.Top())]]);
    }
    scaled.Pixels = std::move(pixels);
    scaled.RowStart = std::move(rowStart);
    scaled.Kept = spans;
}

// Resamples the part of the window to be kept. An opaque picture's own pixels
// are then let go where they can be read again: every draw is served from
// the scaled copy until the rectangle changes.
void KeepScaled(TPictureCollectionItem& item, TScaledPattern& scaled, const TRowSpans& kept)
{
    // The picture may have to be read again, which may fail: the copy stays
    // as it was until the new one is made.
    const TWindow bounds = kept.Bounds();
    std::vector<std::uint32_t> pixels =
        ScalePatternWindow(item.Surface(), item.PatternRect(scaled.PatternIndex), scaled.RectWidth,
                           scaled.RectHeight, bounds, scaled.Smooth ? TScaleFilter::Smooth : TScaleFilter::Nearest);
    if (kept == TRowSpans(bounds)) {
        scaled.Pixels = std::move(pixels);
        scaled.RowStart.clear();
        for (int y = 0; y < bounds.Height; ++y)
            scaled.RowStart.push_back(std::size_t(y) * bounds.Width);
        scaled.Kept = kept;
    } else {
        Keep(scaled, kept, [&](long long x, long long y) {
            return &pixels[std::size_t(y - bounds.Top) * bounds.Width + std::size_t(x - bounds.Left)];
        });
    }
    if (!item.Transparent)
        item.SparePixels();
}

// The scaled copy holding at least the needed part of the window: resampled
// when the picture, pattern, filter, rectangle size or visible part changed
// since the item's last stretched draw, grown when the part was let go. A
// new upload of the picture forgets it.
TScaledPattern& ScaledFor(TPictureCollectionItem& item, int patternIndex, long long rectWidth, long long rectHeight,
                          const TWindow& window, const TWindow& needed)
{
    TScaledPattern& scaled = item.Scaled();
    const bool smooth = !item.Transparent;
    if (!scaled.Holds(patternIndex, smooth, rectWidth, rectHeight, window)) {
        scaled.Forget();
        scaled.PatternIndex = patternIndex;
        scaled.Smooth = smooth;
        scaled.RectWidth = rectWidth;
        scaled.RectHeight = rectHeight;
        scaled.Window = window;
    }
    if (scaled.Kept.Contains(needed))
        return scaled;
    TRowSpans kept = scaled.Kept;
    kept.Add(needed);
    if (needed == window || kept == TRowSpans(window)) {
        kept = TRowSpans(window);
        scaled.PutBacks = 0;
        scaled.Asked = TRowSpans();
    }
    KeepScaled(item, scaled, kept);
    GiveBackFreedMemory();
    return scaled;
}

// Counts the put-backs and, once enough have shown what is asked for, lets
// the rest of the window go. The clipped draws of one put-back follow each
// other with nothing else written to the surface in between.
void NotePutBack(TScaledPattern& scaled, TDirectDrawSurface& dest, bool continued, const TWindow& asked)
{
    if (!continued) {
        ++scaled.PutBacks;
        // The first put-back comes after the draw in full was presented
        // whole; from here on only changed places are read, and the black
        // the presentation read around the picture need not stay in memory.
        if (scaled.PutBacks == 1)
            dest.ReleaseBlankPages();
    }
    scaled.Asked.Add(asked);
    if (scaled.PutBacks < PutBacksBeforeTrim || scaled.Kept == scaled.Asked || !scaled.Kept.Contains(scaled.Asked))
        return;
    const TRowSpans asking = scaled.Asked;
    Keep(scaled, asking, [&scaled](long long x, long long y) { return scaled.At(x, y); });
    GiveBackFreedMemory();
    dest.ReleaseBlankPages();
}

// The window's top-left corner lies on the surface at (left, top); only the
// pixels inside part (surface coordinates) are copied, all of them kept.
void CopyOpaque(const TScaledPattern& scaled, TDirectDrawSurface& dest, int left, int top, const TRect& part)
{
    const int width = part.Right - part.Left;
    const long long x = scaled.Window.Left + (part.Left - left);
    for (int y = part.Top; y < part.Bottom; ++y)
        std::memcpy(dest.Row(y) + part.Left, scaled.At(x, scaled.Window.Top + (y - top)),
                    std::size_t(width) * sizeof(std::uint32_t));
}

void CopyKeyed(const TScaledPattern& scaled, TDirectDrawSurface& dest, int left, int top, const TRect& part,
               std::uint32_t key)
{
    const long long x = scaled.Window.Left + (part.Left - left);
    for (int y = part.Top; y < part.Bottom; ++y) {
        const std::uint32_t* from = scaled.At(x, scaled.Window.Top + (y - top));
        std::uint32_t* to = dest.Row(y) + part.Left;
        for (int i = 0; i < part.Right - part.Left; ++i)
            to[i] = from[i] == key ? to[i] : from[i];
    }
}

TRect Intersection(const TRect& a, const TRect& b)
{
    return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
}

void Draw(TPictureCollectionItem& item, TDirectDrawSurface& dest, const TRect& rect, int patternIndex,
          const TRect* clip)
{
    if (!item.Initialized() || patternIndex < 0 || patternIndex >= item.PatternCount() || IsEmpty(rect))
        return;
    if (IsEmpty(item.PatternRect(patternIndex)))
        return;
    const TWindow window = VisibleWindow(rect, dest.Width(), dest.Height());
    if (window.Width == 0)
        return;
    const long long rectWidth = (long long)rect.Right - rect.Left, rectHeight = (long long)rect.Bottom - rect.Top;
    const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const TRect whole{left, top, left + window.Width, top + window.Height};
    const TRect part = clip ? Intersection(whole, *clip) : whole;
    if (IsEmpty(part))
        return;
    const TWindow needed{window.Left + (part.Left - left), window.Top + (part.Top - top), part.Right - part.Left,
                         part.Bottom - part.Top};
    TScaledPattern& scaled = ScaledFor(item, patternIndex, rectWidth, rectHeight, window, needed);
    const bool continued = dest.Serial() == scaled.LastSurfaceSerial && dest.Writes() == scaled.LastSurfaceWrites;
    if (item.Transparent) {
        CopyKeyed(scaled, dest, left, top, part, item.Surface().ColorKey);
    } else {
        // Every pixel of the window is written, so a clear still pending need
        // only be carried out around it.
        if (!clip)
            dest.SettleAround(left, top, window.Width, window.Height);
        CopyOpaque(scaled, dest, left, top, part);
    }
    if (clip)
        NotePutBack(scaled, dest, continued, needed);
    scaled.LastSurfaceSerial = dest.Serial();
    scaled.LastSurfaceWrites = dest.Writes();
}

} // namespace

void DrawStretched(TPictureCollectionItem& item, TDirectDrawSurface& dest, const TRect& rect, int patternIndex)
{
    Draw(item, dest, rect, patternIndex, nullptr);
}

void DrawStretchedClipped(TPictureCollectionItem& item, TDirectDrawSurface& dest, const TRect& rect, int patternIndex,
                          const TRect& clip)
{
    Draw(item, dest, rect, patternIndex, &clip);
}
