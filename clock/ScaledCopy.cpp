#include "ScaledCopy.h"

#include "PatternScaler.h"

#include <algorithm>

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

// The second hand passes every place it will pass again within a minute of
// seconds; after that many whole put-backs, the rectangle round what the
// hands asked for is all that is kept of the scaled window. The slow hands
// mostly stay inside it; where a longer one turns out past its edge later,
// the kept part grows (below), a few times in the first hour at most. (A
// rectangle, not the exact shape: the slow hands sit between the second
// hand's sixty places and would poke out of its exact sweep every few
// seconds, each time a new reading and resampling of the picture.)
constexpr int PutBacksBeforeTrim = 60;

// A slow hand at the edge of the kept part asks for a pixel more every few
// seconds as it turns, and each time the picture would be read and
// resampled again. A kept part grows past what is asked, on the sides where
// it grows, by this share of the window's larger side.
constexpr int GrowthShare = 32;

TWindow GrownFor(const TWindow& kept, const TWindow& needed, const TWindow& window)
{
    if (kept.IsEmpty())
        return needed;
    const int margin = std::max(window.Width, window.Height) / GrowthShare;
    long long left = kept.Left, top = kept.Top;
    long long right = kept.Left + kept.Width, bottom = kept.Top + kept.Height;
    if (needed.Left < left)
        left = std::max(window.Left, needed.Left - margin);
    if (needed.Top < top)
        top = std::max(window.Top, needed.Top - margin);
    if (needed.Left + needed.Width > right)
        right = std::min(window.Left + window.Width, needed.Left + needed.Width + margin);
    if (needed.Top + needed.Height > bottom)
        bottom = std::min(window.Top + window.Height, needed.Top + needed.Height + margin);
    return TWindow{left, top, int(right - left), int(bottom - top)};
}

// Copies the rows of from (holding the part fromPart) that lie in toPart
// into to (holding toPart).
void CopyOverlap(const std::vector<std::uint32_t>& from, const TWindow& fromPart, std::vector<std::uint32_t>& to,
                 const TWindow& toPart)
{
    const long long left = std::max(fromPart.Left, toPart.Left), top = std::max(fromPart.Top, toPart.Top);
    const long long right = std::min(fromPart.Left + fromPart.Width, toPart.Left + toPart.Width);
    const long long bottom = std::min(fromPart.Top + fromPart.Height, toPart.Top + toPart.Height);
    for (long long y = top; y < bottom; ++y)
        std::copy_n(&from[std::size_t(y - fromPart.Top) * fromPart.Width + std::size_t(left - fromPart.Left)],
                    right - left, &to[std::size_t(y - toPart.Top) * toPart.Width + std::size_t(left - toPart.Left)]);
}

std::vector<std::uint32_t> Resampled(TPictureCollectionItem& item, const TScaledPattern& scaled, const TWindow& part)
{
    return ScalePatternWindow(item.Surface(), item.PatternRect(scaled.PatternIndex), scaled.RectWidth,
                              scaled.RectHeight, part, scaled.Smooth ? TScaleFilter::Smooth : TScaleFilter::Nearest);
}

// The pixels of kept, a part round the one the copy holds: those held are
// copied, and only the strips above, below and beside them resampled.
std::vector<std::uint32_t> GrownPixels(TPictureCollectionItem& item, const TScaledPattern& scaled,
                                       const TWindow& kept)
{
    const TWindow& held = scaled.Kept;
    const long long heldRight = held.Left + held.Width, heldBottom = held.Top + held.Height;
    const long long keptRight = kept.Left + kept.Width, keptBottom = kept.Top + kept.Height;
    const TWindow strips[] = {
        {kept.Left, kept.Top, kept.Width, int(held.Top - kept.Top)},
        {kept.Left, heldBottom, kept.Width, int(keptBottom - heldBottom)},
        {kept.Left, held.Top, int(held.Left - kept.Left), held.Height},
        {heldRight, held.Top, int(keptRight - heldRight), held.Height},
    };
    std::vector<std::uint32_t> pixels(std::size_t(kept.Width) * kept.Height);
    for (const TWindow& strip : strips)
        if (!strip.IsEmpty())
            CopyOverlap(Resampled(item, scaled, strip), strip, pixels, kept);
    CopyOverlap(scaled.Pixels, held, pixels, kept);
    return pixels;
}

// Resamples the part of the window to be kept, or only what it adds to the
// part held. An opaque picture's own pixels are then let go where they can
// be read again: every draw is served from the scaled copy until the
// rectangle changes.
void KeepScaled(TPictureCollectionItem& item, TScaledPattern& scaled, const TWindow& kept)
{
    // The picture may have to be read again, which may fail: the copy stays
    // as it was until the new one is made.
    const bool grows = !scaled.Kept.IsEmpty() && kept.Contains(scaled.Kept);
    std::vector<std::uint32_t> pixels = grows ? GrownPixels(item, scaled, kept) : Resampled(item, scaled, kept);
    scaled.Pixels = std::move(pixels);
    scaled.Kept = kept;
    if (!item.Transparent)
        item.SparePixels();
}

// Lets go of the kept window outside the rectangle round what put-backs
// asked for.
void KeepOnlyAsked(TScaledPattern& scaled, TDirectDrawSurface& dest)
{
    if (scaled.Kept == scaled.Asked || !scaled.Kept.Contains(scaled.Asked))
        return;
    std::vector<std::uint32_t> kept(std::size_t(scaled.Asked.Width) * scaled.Asked.Height);
    CopyOverlap(scaled.Pixels, scaled.Kept, kept, scaled.Asked);
    scaled.Pixels = std::move(kept);
    scaled.Kept = scaled.Asked;
    GiveBackFreedMemory();
    dest.ReleaseBlankPages();
}

} // namespace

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
        const TWindow kept = needed == window ? window : GrownFor(scaled.Kept, needed, window);
        KeepScaled(item, scaled, kept);
        if (kept == window) {
            scaled.PutBacks = 0;
            scaled.Asked = TWindow();
        } else {
            // The margin grown for the asks to come counts as asked for, so
            // the trim of the next put-back keeps it.
            scaled.Asked = scaled.Asked.United(kept);
        }
        GiveBackFreedMemory();
    }
    return scaled;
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
