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
// seconds; after that many whole put-backs, the rectangle round what they
// asked for is all that is kept of the scaled window. (A rectangle, not the
// exact shape: the slow hands sit between the second hand's sixty places and
// would poke out of its exact sweep every few seconds, each time a new
// reading and resampling of the picture.)
constexpr int PutBacksBeforeTrim = 60;

// Resamples the part of the window to be kept. An opaque picture's own pixels
// are then let go where they can be read again: every draw is served from
// the scaled copy until the rectangle changes.
void KeepScaled(TPictureCollectionItem& item, TScaledPattern& scaled, const TWindow& kept)
{
    // The picture may have to be read again, which may fail: the copy stays
    // as it was until the new one is made.
    std::vector<std::uint32_t> pixels =
        ScalePatternWindow(item.Surface(), item.PatternRect(scaled.PatternIndex), scaled.RectWidth,
                           scaled.RectHeight, kept, scaled.Smooth ? TScaleFilter::Smooth : TScaleFilter::Nearest);
    scaled.Pixels = std::move(pixels);
    scaled.Kept = kept;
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
    if (!scaled.Kept.Contains(needed)) {
        const TWindow kept = needed == window ? window : scaled.Kept.United(needed);
        if (kept == window) {
            scaled.PutBacks = 0;
            scaled.Asked = TWindow();
        }
        KeepScaled(item, scaled, kept);
        GiveBackFreedMemory();
    }
    return scaled;
}

// Lets go of the kept window outside the rectangle round what put-backs
// asked for.
void KeepOnlyAsked(TScaledPattern& scaled, TDirectDrawSurface& dest)
{
    if (scaled.Kept == scaled.Asked || !scaled.Kept.Contains(scaled.Asked))
        return;
    std::vector<std::uint32_t> kept(std::size_t(scaled.Asked.Width) * scaled.Asked.Height);
    for (int y = 0; y < scaled.Asked.Height; ++y) {
        const std::size_t from = std::size_t(scaled.Asked.Top - scaled.Kept.Top + y) * scaled.Kept.Width
            + std::size_t(scaled.Asked.Left - scaled.Kept.Left);
        std::copy_n(&scaled.Pixels[from], scaled.Asked.Width, &kept[std::size_t(y) * scaled.Asked.Width]);
    }
    scaled.Pixels = std::move(kept);
    scaled.Kept = scaled.Asked;
    GiveBackFreedMemory();
    dest.ReleaseBlankPages();
}

// Counts the put-backs and, once enough whole ones have shown what is asked
// for, lets the rest of the window go as the next one begins.
void NotePutBack(TScaledPattern& scaled, TDirectDrawSurface& dest, bool continued, const TWindow& asked)
{
    scaled.Asked = scaled.Asked.United(asked);
    if (continued)
        return;
    ++scaled.PutBacks;
    // The first put-back comes after the draw in full was presented whole;
    // from here on only changed places are read, and the black the
    // presentation read around the picture need not stay in memory.
    if (scaled.PutBacks == 1)
        dest.ReleaseBlankPages();
    if (scaled.PutBacks > PutBacksBeforeTrim)
        KeepOnlyAsked(scaled, dest);
}

// The kept part of the scaled window lies on the surface with its top-left
// corner at (left, top); only its pixels inside part (surface coordinates)
// are copied.
void CopyOpaque(const TScaledPattern& scaled, TDirectDrawSurface& dest, int left, int top, const TRect& part)
{
    const int width = part.Right - part.Left;
    for (int y = part.Top; y < part.Bottom; ++y)
        std::memcpy(dest.Row(y) + part.Left,
                    &scaled.Pixels[std::size_t(y - top) * scaled.Kept.Width + (part.Left - left)],
                    std::size_t(width) * sizeof(std::uint32_t));
}

void CopyKeyed(const TScaledPattern& scaled, TDirectDrawSurface& dest, int left, int top, const TRect& part,
               std::uint32_t key)
{
    for (int y = part.Top; y < part.Bottom; ++y) {
        const std::uint32_t* from = &scaled.Pixels[std::size_t(y - top) * scaled.Kept.Width + (part.Left - left)];
        std::uint32_t* to = dest.Row(y) + part.Left;
        for (int x = 0; x < part.Right - part.Left; ++x)
            to[x] = from[x] == key ? to[x] : from[x];
    }
}

TRect Intersection(const TRect& a, const TRect& b)
{
    return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
}

void Draw(TPictureCollectionItem& item, TDirectDrawSurface& dest, const TRect& rect, int patternIndex,
          const TRect* clip, TPutBack putBack)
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
    const bool continued = putBack == TPutBack::Continues
        || (dest.Serial() == scaled.LastSurfaceSerial && dest.Writes() == scaled.LastSurfaceWrites);
    const int keptLeft = left + int(scaled.Kept.Left - window.Left), keptTop = top + int(scaled.Kept.Top - window.Top);
    if (item.Transparent) {
        CopyKeyed(scaled, dest, keptLeft, keptTop, part, item.Surface().ColorKey);
    } else {
        // Every pixel of the window is written, so a clear still pending need
        // only be carried out around it.
        if (!clip)
            dest.SettleAround(left, top, window.Width, window.Height);
        CopyOpaque(scaled, dest, keptLeft, keptTop, part);
    }
    if (clip)
        NotePutBack(scaled, dest, continued, needed);
    scaled.LastSurfaceSerial = dest.Serial();
    scaled.LastSurfaceWrites = dest.Writes();
}

} // namespace

void DrawStretched(TPictureCollectionItem& item, TDirectDrawSurface& dest, const TRect& rect, int patternIndex)
{
    Draw(item, dest, rect, patternIndex, nullptr, TPutBack::Starts);
}

void DrawStretchedClipped(TPictureCollectionItem& item, TDirectDrawSurface& dest, const TRect& rect, int patternIndex,
                          const TRect& clip, TPutBack putBack)
{
    Draw(item, dest, rect, patternIndex, &clip, putBack);
}
