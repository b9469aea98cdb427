#include "DrawStretched.h"

#include "PatternScaler.h"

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
    return TWindow{left - rect.Left, top - rect.Top, int(right - left), int(bottom - top)};
}

// The scaled window, resampled only when the picture, pattern, filter,
// rectangle size or visible part changed since the item's last stretched
// draw. A new upload of the picture forgets it.
const TScaledPattern& ScaledWindow(TPictureCollectionItem& item, int patternIndex, long long rectWidth,
                                   long long rectHeight, const TWindow& window)
{
    TScaledPattern& scaled = item.Scaled();
    const bool smooth = !item.Transparent;
    if (!scaled.Holds(patternIndex, smooth, rectWidth, rectHeight, window)) {
        scaled.Pixels = ScalePatternWindow(item.Surface(), item.PatternRect(patternIndex), rectWidth, rectHeight,
                                           window, smooth ? TScaleFilter::Smooth : TScaleFilter::Nearest);
        scaled.PatternIndex = patternIndex;
        scaled.Smooth = smooth;
        scaled.RectWidth = rectWidth;
        scaled.RectHeight = rectHeight;
        scaled.Window = window;
    }
    return scaled;
}

// The scaled window lies on the surface with its top-left corner at (left,
// top); only its pixels inside part (surface coordinates) are copied.
void CopyOpaque(const TScaledPattern& scaled, TDirectDrawSurface& dest, int left, int top, const TRect& part)
{
    const int width = part.Right - part.Left;
    for (int y = part.Top; y < part.Bottom; ++y)
        std::memcpy(dest.Row(y) + part.Left,
                    &scaled.Pixels[std::size_t(y - top) * scaled.Window.Width + (part.Left - left)],
                    std::size_t(width) * sizeof(std::uint32_t));
}

void CopyKeyed(const TScaledPattern& scaled, TDirectDrawSurface& dest, int left, int top, const TRect& part,
               std::uint32_t key)
{
    for (int y = part.Top; y < part.Bottom; ++y) {
        const std::uint32_t* from = &scaled.Pixels[std::size_t(y - top) * scaled.Window.Width + (part.Left - left)];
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
    const TScaledPattern& scaled = ScaledWindow(item, patternIndex, rectWidth, rectHeight, window);
    const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const TRect whole{left, top, left + window.Width, top + window.Height};
    const TRect part = clip ? Intersection(whole, *clip) : whole;
    if (IsEmpty(part))
        return;
    if (item.Transparent) {
        CopyKeyed(scaled, dest, left, top, part, item.Surface().ColorKey);
        return;
    }
    // Every pixel of the window is written, so a clear still pending need
    // only be carried out around it.
    if (!clip)
        dest.SettleAround(left, top, window.Width, window.Height);
    CopyOpaque(scaled, dest, left, top, part);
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
