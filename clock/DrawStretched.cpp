/*
 * Scales a pattern onto a surface by way of a cached scaled copy, then copies the visible pixels
 * across row by row, whole for opaque items and key by key for transparent ones. Both public draws
 * go through one routine, which cuts the rectangle to the surface and then to the clip, and asks
 * the cache for just that part. The cached pattern also carries the surface's serial and write
 * count from one draw to the next, which is how consecutive clipped draws are recognised as one
 * put-back.
 */
#include "DrawStretched.h"

#include "KeyedRun.h"
#include "ScaledCopy.h"

#include <algorithm>
#include <cstring>

namespace {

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
    // With rect from -10 to 30 on a surface 20 wide, left is 0 and right is 20, giving Left 10 and
    // Width 20: the first ten scaled columns are skipped.
    return TWindow{left - rect.Left, top - rect.Top, int(right - left), int(bottom - top)};
}

// The kept part of the scaled window lies on the surface with its top-left
// corner at (left, top); only its pixels inside part (surface coordinates)
// are copied.
void CopyOpaque(const TScaledPattern& scaled, TDirectDrawSurface& dest, int left, int top, const TRect& part)
{
    const int width = part.Right - part.Left;
    // Rows of the kept pixels are Kept.Width apart, not the width of part, so part must lie wholly
    // within the kept window.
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
        CopyKeyedRow(dest.Row(y) + part.Left, from, part.Right - part.Left, key);
    }
}

TRect Intersection(const TRect& a, const TRect& b)
{
    // Rectangles that do not meet give an inverted result, such as Left 20 and Right 10 for 0..10
    // and 20..30, which IsEmpty reports as empty.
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
    // Widened before subtracting, so that edges far apart cannot overflow an int.
    const long long rectWidth = (long long)rect.Right - rect.Left, rectHeight = (long long)rect.Bottom - rect.Top;
    const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const TRect whole{left, top, left + window.Width, top + window.Height};
    const TRect part = clip ? Intersection(whole, *clip) : whole;
    if (IsEmpty(part))
        return;
    const TWindow needed{window.Left + (part.Left - left), window.Top + (part.Top - top), part.Right - part.Left,
                         part.Bottom - part.Top};
    TScaledPattern& scaled = ScaledFor(item, patternIndex, rectWidth, rectHeight, window, needed);
    // Must be settled before the copying below, which writes to the surface, and before the
    // remembered serial and count are replaced.
    const bool continued = putBack == TPutBack::Continues
        || (dest.Serial() == scaled.LastSurfaceSerial && dest.Writes() == scaled.LastSurfaceWrites);
    // The kept pixels may start elsewhere than the window: with left 0, window.Left 10 and
    // Kept.Left 15, their first column belongs at surface column 5.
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
    // Taken after the copy, so this draw's own writes do not look like someone else's to the next
    // one.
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
