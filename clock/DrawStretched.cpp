#include "DrawStretched.h"

#include "PatternScaler.h"

#include <algorithm>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

TScaledPattern ScaledCopy(const TDirectDrawSurface& source, const TRect& pattern, int patternIndex, bool smooth,
                          long long rectWidth, long long rectHeight, const TWindow& window)
{
    return TScaledPattern{patternIndex, smooth, rectWidth, rectHeight, window,
                          ScalePatternWindow(source, pattern, rectWidth, rectHeight, window,
                                             smooth ? TScaleFilter::Smooth : TScaleFilter::Nearest)};
}

// The item's scaled copy of the window, resampled when the picture, pattern,
// filter, rectangle size or visible part changed since the item's last
// stretched draw. An opaque picture's own pixels are let go where they can
// be read again once the copy serves a draw (a copy made beforehand too):
// every draw is served from it until the rectangle changes. Reading the
// picture again may fail; the copy then stays as it was.
const TScaledPattern& ScaledFor(TPictureCollectionItem& item, int patternIndex, long long rectWidth,
                                long long rectHeight, const TWindow& window)
{
    TScaledPattern& scaled = item.Scaled();
    const bool smooth = !item.Transparent;
    if (!scaled.Holds(patternIndex, smooth, rectWidth, rectHeight, window)) {
        scaled = ScaledCopy(item.Surface(), item.PatternRect(patternIndex), patternIndex, smooth, rectWidth,
                            rectHeight, window);
#if defined(__GLIBC__)
        // A copy made anew leaves the old one, and the resampling's buffers,
        // freed in the heap, where the C library would keep them for reuse
        // that never comes while the clock stays on screen all day.
        malloc_trim(0);
#endif
    }
    if (!item.Transparent)
        item.SparePixels();
    return scaled;
}

// Copies count pixels, but leaves alone each run of Run black pixels that
// is black already, as a fill leaves alone what holds its value: the black
// corners round the dial's face stay the system's zero pages on a new
// surface. The test of the source stops at its first pixel that is not
// black, which for most of the dial is its first.
void CopyPixels(std::uint32_t* to, const std::uint32_t* from, int count)
{
    constexpr int Run = 64;
    const auto black = [](std::uint32_t pixel) { return pixel == 0; };
    for (int x = 0; x < count; x += Run) {
        const int n = std::min(Run, count - x);
        if (!std::all_of(from + x, from + x + n, black) || !std::all_of(to + x, to + x + n, black))
            std::memcpy(to + x, from + x, std::size_t(n) * sizeof(std::uint32_t));
    }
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
    const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const TRect whole{left, top, left + window.Width, top + window.Height};
    const TRect part = !clip ? whole
                             : TRect{std::max(whole.Left, clip->Left), std::max(whole.Top, clip->Top),
                                     std::min(whole.Right, clip->Right), std::min(whole.Bottom, clip->Bottom)};
    if (IsEmpty(part))
        return;
    const long long rectWidth = (long long)rect.Right - rect.Left, rectHeight = (long long)rect.Bottom - rect.Top;
    // A rectangle no larger than the surface is scaled whole, also where it
    // stands partly off it: a dial that wanders a pixel past an edge is
    // still served from its copy.
    const bool fits = rectWidth <= dest.Width() && rectHeight <= dest.Height();
    const TScaledPattern& scaled =
        ScaledFor(item, patternIndex, rectWidth, rectHeight,
                  fits ? TWindow{0, 0, int(rectWidth), int(rectHeight)} : window);
    const TWindow& held = scaled.Window;
    const std::uint32_t key = item.Surface().ColorKey;
    for (int y = part.Top; y < part.Bottom; ++y) {
        const std::uint32_t* from = &scaled.Pixels[std::size_t(y - rect.Top - held.Top) * held.Width
                                                   + std::size_t(part.Left - rect.Left - held.Left)];
        std::uint32_t* to = dest.Row(y) + part.Left;
        const int width = part.Right - part.Left;
        if (!item.Transparent) {
            CopyPixels(to, from, width);
            continue;
        }
        for (int x = 0; x < width; ++x)
            if (from[x] != key)
                to[x] = from[x];
    }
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

TScaledPattern OpaqueStretchedCopy(const TDirectDrawSurface& picture, int width, int height)
{
    return ScaledCopy(picture, TRect{0, 0, picture.Width(), picture.Height()}, 0, true, width, height,
                      TWindow{0, 0, width, height});
}
