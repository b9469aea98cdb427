#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A part of a destination rectangle, in the rectangle's own coordinates (the
// rectangle's top-left corner is 0, 0). The rectangle may be far larger than
// any surface, so its offsets are wide.
struct TWindow {
    long long Left = 0;
    long long Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const TWindow&) const = default;
    bool IsEmpty() const { return Width == 0 || Height == 0; }
    bool Contains(const TWindow& inner) const
    {
        return inner.Left >= Left && inner.Top >= Top && inner.Left + inner.Width <= Left + Width
            && inner.Top + inner.Height <= Top + Height;
    }
    // The smallest window holding both.
    TWindow United(const TWindow& other) const
    {
        if (IsEmpty())
            return other;
        if (other.IsEmpty())
            return *this;
        const long long left = std::min(Left, other.Left), top = std::min(Top, other.Top);
        const long long right = std::max(Left + Width, other.Left + other.Width);
        const long long bottom = std::max(Top + Height, other.Top + other.Height);
        return TWindow{left, top, int(right - left), int(bottom - top)};
    }
};

// A pattern scaled to a destination rectangle, kept with the picture so that
// drawing the same picture into the same rectangle again is a copy, not a
// new resampling. A draw in full keeps the whole visible window; the put-backs
// of parts of it that follow (the places of a clock's hands, say) show which
// parts are ever needed again, and once they have shown it only those are
// kept. A part let go is resampled when asked for, to the same pixels.
struct TScaledPattern {
    // What the copy is of: which pattern, how filtered, scaled to which
    // rectangle size, and the part of the rectangle that lies on the surface.
    int PatternIndex = -1;
    bool Smooth = false;
    long long RectWidth = 0;
    long long RectHeight = 0;
    TWindow Window;

    // The part of Window whose pixels are held, Kept.Width pixels per row.
    TWindow Kept;
    std::vector<std::uint32_t> Pixels;

    // Put-backs (runs of clipped draws with no other write to the surface in
    // between) counted since the whole window was last kept, and the part of
    // the window they asked for.
    int PutBacks = 0;
    TWindow Asked;
    std::uint64_t LastSurfaceSerial = 0;
    std::uint64_t LastSurfaceWrites = 0;

    bool Holds(int patternIndex, bool smooth, long long rectWidth, long long rectHeight,
               const TWindow& window) const
    {
        return PatternIndex == patternIndex && Smooth == smooth && RectWidth == rectWidth
            && RectHeight == rectHeight && Window == window;
    }
    void Forget() { *this = TScaledPattern(); }
};
